-- Demo data: "Distribuidora El Hornero S.R.L.", a food and household goods distributor in
-- Rosario with a head office, two branches and a wholesale business unit.
--
-- Run with sqlite3_exec after db/schema.sql, on a connection with the collation SQLSRV.
-- Dates are relative to the day the file is run (date('now','localtime',...)), so last month
-- always has sales, offers are current and exchange rates exist for today.
--
-- Codes follow the stored conventions of the schema: articles, barcodes and provider article
-- codes right-aligned to 25, deposits, business units, cash boxes, units, brands and categories
-- right-aligned to 4, list codes fill four characters ("0001"), so trimmed and aligned forms agree.


-- =============================================================================================
-- Configuration
-- =============================================================================================

INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, Grupo) VALUES
    -- company (report formulas)
    ('NOMBRE',                         'Distribuidora El Hornero S.R.L.', 'Empresa'),
    ('CALLE',                          'Av. San Martín',                  'Empresa'),
    ('NUMERO',                         '1450',                            'Empresa'),
    ('PISO',                           'PB',                              'Empresa'),
    ('LOCALIDAD',                      'Rosario, Santa Fe',               'Empresa'),
    ('CONDIVA',                        '1',                               'Empresa'),
    ('CONDIVAEMPRESA',                 '1',                               'Empresa'),
    ('PIVA',                           '21',                              'Impuestos'),
    ('PIVARec',                        '10.5',                            'Impuestos'),
    -- framework
    ('CantidadDecimales',              '2',     'Sistema'),
    ('UsaMultilesMonedas',             'SI',    'Sistema'),
    ('USA_STK_STOCK_UDKG',             'NO',    'Stock'),
    ('UNIDADDEMEDIDA_M3',              'M3',    'Stock'),
    ('UNIDADDEMEDIDA_BL',              'BL',    'Stock'),
    ('UNIDADDEMEDIDA_KG',              'KG',    'Stock'),
    ('CFondo',                         '0',     'Sistema'),
    ('CLetra',                         '0',     'Sistema'),
    ('MADERERA',                       'NO',    'Sistema'),
    ('MaxDto',                         '15',    'Ventas'),
    ('UTILIZARFECHADIA',               'NO',    'Sistema'),
    ('AsignacionAutomaticaDeLoteING',  'NO',    'Stock'),
    ('SeparadorHora',                  ':',     'Sistema'),
    -- price survey
    ('CLASEPRECIORELVANTA',            '3',     'Relvanta'),
    ('ClasePrecioVenta',               '1',     'Relvanta'),
    ('ClasePrecioOferta',              '2',     'Relvanta'),
    ('STOCK_GRUPO1_NOMBRE',            'Central',   'Relvanta'),
    ('STOCK_GRUPO2_NOMBRE',            'Norte',     'Relvanta'),
    ('STOCK_GRUPO3_NOMBRE',            'Sur',       'Relvanta'),
    ('STOCK_GRUPO4_NOMBRE',            'Mayorista', 'Relvanta'),
    ('STOCK_GRUPO1_DEPOSITOS',         '1,2',   'Relvanta'),
    ('STOCK_GRUPO2_DEPOSITOS',         '3',     'Relvanta'),
    ('STOCK_GRUPO3_DEPOSITOS',         '4',     'Relvanta'),
    ('STOCK_GRUPO4_DEPOSITOS',         '5',     'Relvanta'),
    ('UsaMultiplesDescuentosCompras',  'NO',    'Compras'),
    ('Clase2ConIVA',                   'NO',    'Precios'),
    ('PreciosFinales',                 'NO',    'Precios'),
    ('MaestroArticuloConIVA',          'NO',    'Precios'),
    ('CompraSoloLoDeLista',            'NO',    'Compras'),
    ('CompraImporteListaBruto',        'NO',    'Compras'),
    -- numbering and stock
    ('AsientosXStock',                 'NO',    'Stock'),
    ('LenDescripcion',                 '100',   'Stock'),
    ('DepositoDefault',                '1',     'Stock'),
    ('ART_FormatoSerieAsterisco',      'NO',    'Stock'),
    ('ConfirmaUDEquiv',                'NO',    'Stock'),
    ('IR_Oblig',                       'NO',    'Stock'),
    ('MotivoStockDefault',             '1',     'Stock'),
    ('DescargaInsumosProduccion',      'NO',    'Stock'),
    ('MotivoStockRemito',              '2',     'Stock'),
    ('MotivoStockComodato',            '3',     'Stock'),
    ('MotivoStockTransferencias',      '4',     'Stock'),
    ('MotivoStockRecepcionOC',         '5',     'Stock'),
    -- voucher detail and lookup
    ('PideDepositoEnCptes',            'NO',    'Ventas'),
    ('NoMostrarImportesEnOT',          'NO',    'Ventas'),
    ('V_ListaPreciosPorItemArticulos', 'NO',    'Ventas'),
    ('V_DescuentoPorArticulos',        'NO',    'Ventas'),
    ('ComprasDescuentoPorArticulo',    'NO',    'Compras'),
    ('TransporteCombustibles',         'NO',    'Ventas'),
    ('DescargaStockRemitos',           'NO',    'Stock'),
    ('EntregaParcialRemito',           'NO',    'Ventas'),
    ('FacturaNPPreparadas',            'NO',    'Ventas'),
    ('UsaReferenciaPresupuestos',      'NO',    'Ventas'),
    ('UsaRemitoContado',               'NO',    'Ventas'),
    -- payments and totals
    ('MedioDePagoContado',             '1',     'Tesoreria'),
    ('UsaDescuentoDiferencialPorSolapa','NO',   'Ventas'),
    ('SolapaServicios',                'Servicios',       'Ventas'),
    ('SolapaArticulos',                'Artículos',       'Ventas'),
    ('SolapaOConceptos',               'Otros conceptos', 'Ventas'),
    ('TituloBancos',                   '1102',  'Contabilidad'),
    ('TITULOBANCOSDIFERIDO',           '2102',  'Contabilidad'),
    ('Digitos_Capitulo',               '1',     'Contabilidad'),
    ('Digitos_SubCapitulo',            '1',     'Contabilidad'),
    ('Digitos_Rubro',                  '2',     'Contabilidad'),
    ('Digitos_SubRubro',               '2',     'Contabilidad'),
    ('Digitos_Cuenta',                 '2',     'Contabilidad'),
    ('Digitos_SubCuenta',              '2',     'Contabilidad'),
    ('TIPOREGFACTURACION',             'VENT',  'Contabilidad'),
    ('PuntoVentaRentas',               '0001',  'Impuestos');

-- Accounting period: the current year.
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, Grupo)
SELECT 'PERIODO', strftime('%Y', 'now', 'localtime'), 'Contabilidad';

-- =============================================================================================
-- Users, menu and grants
-- =============================================================================================

-- "demo" is an administrator (may take over a held relvanta number), "vendedor" works on
-- relvantas without that right, "cajero" is not granted this program.
INSERT INTO ta_usuarios (Nombre, UNegocio, sucot, letot, Administrador, V_Descuentos) VALUES
    ('demo',     '   1', '0001', 'X', 1, 0),
    ('vendedor', '   2', '0002', 'X', 0, 1),
    ('cajero',   '   1', '0001', 'X', 0, NULL);

-- The access check matches TA_MENU.Proceso against the executable name ("relvanta").
INSERT INTO TA_MENU (Clave, Proceso, Nombre) VALUES
    ('0310', 'relvanta', 'Carga de Relvanta'),
    ('0101', 'ventas',   'Comprobantes de Venta'),
    ('0501', 'stock',    'Movimientos de Stock');

INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES
    ('demo',     '0310'),
    ('demo',     '0101'),
    ('demo',     '0501'),
    ('vendedor', '0310'),
    ('vendedor', '0101'),
    ('cajero',   '0101');

-- =============================================================================================
-- Currencies and exchange rates
-- =============================================================================================

INSERT INTO TA_MONEDAS (CODIGO, Descripcion) VALUES
    ('1', 'PESOS'),
    ('2', 'DÓLARES ESTADOUNIDENSES'),
    ('3', 'EUROS'),
    ('4', 'REALES'),
    ('5', 'PESOS URUGUAYOS');

-- One row per day, from about a year ago to two months ahead (date only, no time part).
INSERT INTO ta_cotizacion (ID, fecha_hora, Moneda2, Moneda3, Moneda4, Moneda5)
WITH RECURSIVE d(k) AS (SELECT -400 UNION ALL SELECT k + 1 FROM d WHERE k < 60)
SELECT k + 401,
       date('now', 'localtime', printf('%+d days', k)),
       round(1200 + k * 0.5, 2),
       round((1200 + k * 0.5) * 1.08, 2),
       round((1200 + k * 0.5) * 0.18, 2),
       round((1200 + k * 0.5) * 0.025, 4)
FROM d;

-- =============================================================================================
-- Business units, deposits, cash boxes, units
-- =============================================================================================

INSERT INTO V_TA_UnidadNegocio (Codigo, Descripcion) VALUES
    ('   1', 'CASA CENTRAL'),
    ('   2', 'SUCURSAL NORTE'),
    ('   3', 'SUCURSAL SUR'),
    ('   4', 'MAYORISTA');

INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion, UnidadNegocio) VALUES
    ('   1', 'DEPÓSITO CENTRAL',          '   1'),
    ('   2', 'DEPÓSITO CENTRAL - ANEXO',  '   1'),
    ('   3', 'DEPÓSITO SUCURSAL NORTE',   '   2'),
    ('   4', 'DEPÓSITO SUCURSAL SUR',     '   3'),
    ('   5', 'DEPÓSITO MAYORISTA',        '   4');

INSERT INTO V_TA_Cajas (IdCajas, Descripcion) VALUES
    ('   1', 'CAJA 1'),
    ('   2', 'CAJA 2'),
    ('   3', 'CAJA 3');

INSERT INTO V_TA_UNIDAD (IDUnidad, DESCRIPCION) VALUES
    ('  UN', 'UNIDAD'),
    ('  KG', 'KILOGRAMO'),
    ('  LT', 'LITRO'),
    ('  CJ', 'CAJA'),
    ('  BL', 'BULTO'),
    ('  M3', 'METRO CÚBICO');

-- =============================================================================================
-- Article classification and providers
-- =============================================================================================

INSERT INTO V_TA_RUBROS (IdRubro, Descripcion) VALUES
    ('   1', 'ALMACÉN'),
    ('   2', 'BEBIDAS SIN ALCOHOL'),
    ('   3', 'BEBIDAS CON ALCOHOL'),
    ('   4', 'LÁCTEOS Y FRESCOS'),
    ('   5', 'LIMPIEZA'),
    ('   6', 'PERFUMERÍA'),
    ('   7', 'GOLOSINAS'),
    ('   8', 'CONGELADOS');

INSERT INTO V_TA_FAMILIAS (IDFAMILIA, DESCRIPCION) VALUES
    ('YER', 'YERBAS E INFUSIONES'),
    ('PAS', 'PASTAS SECAS'),
    ('ARR', 'ARROZ Y LEGUMBRES'),
    ('ACE', 'ACEITES Y ADEREZOS'),
    ('HAR', 'HARINAS Y AZÚCAR'),
    ('GAL', 'GALLETITAS'),
    ('CON', 'CONSERVAS'),
    ('GAS', 'GASEOSAS'),
    ('AGU', 'AGUAS Y JUGOS'),
    ('CER', 'CERVEZAS'),
    ('VIN', 'VINOS'),
    ('LEC', 'LECHES Y YOGURES'),
    ('QUE', 'QUESOS Y MANTECAS'),
    ('LAV', 'LAVANDINAS Y DETERGENTES'),
    ('PAP', 'PAPELES'),
    ('CAP', 'CUIDADO PERSONAL'),
    ('GOL', 'CARAMELOS Y ALFAJORES'),
    ('HEL', 'HELADOS Y CONGELADOS');

-- Brands (article types).
INSERT INTO V_TA_TipoArticulo (IdTipo, Descripcion) VALUES
    ('   1', 'LA PAMPEANA'),
    ('   2', 'DON JULIÁN'),
    ('   3', 'EL CEIBO'),
    ('   4', 'SOL DEL NORTE'),
    ('   5', 'TRES ARROYOS'),
    ('   6', 'SANTA ROSA'),
    ('   7', 'LA DELFINA'),
    ('   8', 'RÍO CUARTO'),
    ('   9', 'LOS ANDES'),
    ('  10', 'PATAGONIA SUR');

INSERT INTO VT_PROVEEDORES (CODIGO, RAZON_SOCIAL, CUIT, LOCALIDAD) VALUES
    ('PR001', 'DISTRIBUIDORA DEL LITORAL S.A.',   '30-71234567-1', 'Santa Fe'),
    ('PR002', 'ALIMENTOS PAMPEANOS S.A.',          '30-70987654-3', 'Pergamino'),
    ('PR003', 'BEBIDAS DEL SUR S.R.L.',            '30-71555222-9', 'Bahía Blanca'),
    ('PR004', 'LÁCTEOS RÍO CUARTO S.A.',           '30-69876543-2', 'Río Cuarto'),
    ('PR005', 'QUÍMICA HOGAR S.A.',                '30-70111222-5', 'Avellaneda'),
    ('PR006', 'GOLOSINAS DON JULIÁN S.R.L.',       '30-71888999-0', 'Córdoba');

-- =============================================================================================
-- Articles: 40 products in several brands (300 articles, codes 1001 to 1300)
-- =============================================================================================

INSERT INTO V_MA_ARTICULOS (
    IDARTICULO, Descripcion, presentacion, idtipo, IdRubro, idfamilia, cuentaproveedor,
    CodigoArtProveedor, EnComodato, COSTO, PRECIO1, PRECIO2, PRECIO3, PRECIO4, PRECIO5,
    Moneda, Exento, Impuestos, IDUNIDAD, codigobarra, CODIGOBARRADUN, UD_TTE,
    CODIGOBARRA1, UMCB1, USASERIE, USALOTE, Perecedero, UsaTalle, PideEquivalencia,
    pesable, PIDEMEDIDAS, cuentacontableC)
WITH RECURSIVE
seq(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM seq WHERE n < 300),
prod(p, descr, pres, fam, rubro, unidad, base) AS (VALUES
    ( 1, 'YERBA MATE',              '1 KG',       'YER', 1, 'UN', 4200),
    ( 2, 'YERBA MATE SUAVE',        '500 G',      'YER', 1, 'UN', 2300),
    ( 3, 'TÉ EN SAQUITOS',          'X 25 U',     'YER', 1, 'UN', 1100),
    ( 4, 'CAFÉ MOLIDO',             '500 G',      'YER', 1, 'UN', 6900),
    ( 5, 'FIDEOS TALLARINES',       '500 G',      'PAS', 1, 'UN', 1150),
    ( 6, 'FIDEOS MOSTACHOLES',      '500 G',      'PAS', 1, 'UN', 1150),
    ( 7, 'ARROZ LARGO FINO',        '1 KG',       'ARR', 1, 'UN', 1900),
    ( 8, 'LENTEJAS',                '400 G',      'ARR', 1, 'UN', 1300),
    ( 9, 'ACEITE DE GIRASOL',       '1,5 L',      'ACE', 1, 'UN', 3600),
    (10, 'MAYONESA',                '250 G',      'ACE', 1, 'UN', 1450),
    (11, 'HARINA 0000',             '1 KG',       'HAR', 1, 'UN',  950),
    (12, 'AZÚCAR',                  '1 KG',       'HAR', 1, 'UN', 1250),
    (13, 'GALLETITAS DULCES',       '300 G',      'GAL', 1, 'UN', 1400),
    (14, 'GALLETITAS DE AGUA',      '300 G',      'GAL', 1, 'UN', 1200),
    (15, 'TOMATE TRITURADO',        '520 G',      'CON', 1, 'UN', 1050),
    (16, 'ATÚN AL NATURAL',         '170 G',      'CON', 1, 'UN', 2700),
    (17, 'GASEOSA COLA',            '2,25 L',     'GAS', 2, 'UN', 2900),
    (18, 'GASEOSA LIMA LIMÓN',      '2,25 L',     'GAS', 2, 'UN', 2700),
    (19, 'AGUA MINERAL SIN GAS',    '1,5 L',      'AGU', 2, 'UN',  950),
    (20, 'JUGO EN POLVO NARANJA',   '18 G',       'AGU', 2, 'UN',  350),
    (21, 'CERVEZA RUBIA LATA',      '473 ML',     'CER', 3, 'UN', 1350),
    (22, 'CERVEZA NEGRA',           '1 L',        'CER', 3, 'UN', 2600),
    (23, 'VINO TINTO MALBEC',       '750 ML',     'VIN', 3, 'UN', 4800),
    (24, 'VINO BLANCO TORRONTÉS',   '750 ML',     'VIN', 3, 'UN', 4300),
    (25, 'LECHE ENTERA',            '1 L',        'LEC', 4, 'UN', 1350),
    (26, 'YOGUR BEBIBLE FRUTILLA',  '1 L',        'LEC', 4, 'UN', 1900),
    (27, 'QUESO CREMOSO',           'X KG',       'QUE', 4, 'KG', 8900),
    (28, 'MANTECA',                 '200 G',      'QUE', 4, 'UN', 2100),
    (29, 'DULCE DE LECHE',          '400 G',      'LEC', 4, 'UN', 2200),
    (30, 'LAVANDINA',               '1 L',        'LAV', 5, 'UN',  800),
    (31, 'DETERGENTE',              '750 ML',     'LAV', 5, 'UN', 1500),
    (32, 'JABÓN EN POLVO',          '800 G',      'LAV', 5, 'UN', 3300),
    (33, 'PAPEL HIGIÉNICO',         'X 4 ROLLOS', 'PAP', 5, 'UN', 2400),
    (34, 'SHAMPOO',                 '400 ML',     'CAP', 6, 'UN', 3900),
    (35, 'ACONDICIONADOR',          '400 ML',     'CAP', 6, 'UN', 3900),
    (36, 'JABÓN DE TOCADOR',        '125 G',      'CAP', 6, 'UN',  750),
    (37, 'ALFAJOR TRIPLE',          '70 G',       'GOL', 7, 'UN',  900),
    (38, 'CARAMELOS SURTIDOS',      '1 KG',       'GOL', 7, 'UN', 5200),
    (39, 'HELADO CREMA AMERICANA',  '1 KG',       'HEL', 8, 'UN', 5600),
    (40, 'HAMBURGUESAS CONGELADAS', 'X 4 U',      'HEL', 8, 'UN', 3100)),
marca(b, nombre, factor, prov, pref) AS (VALUES
    ( 1, 'LA PAMPEANA',   1.00, 'PR002', 'PAM'),
    ( 2, 'DON JULIÁN',    1.12, 'PR006', 'DJU'),
    ( 3, 'EL CEIBO',      0.92, 'PR001', 'LIT'),
    ( 4, 'SOL DEL NORTE', 0.88, 'PR001', 'LIT'),
    ( 5, 'TRES ARROYOS',  1.05, 'PR002', 'PAM'),
    ( 6, 'SANTA ROSA',    0.95, 'PR005', 'QHO'),
    ( 7, 'LA DELFINA',    1.18, 'PR003', 'BDS'),
    ( 8, 'RÍO CUARTO',    1.02, 'PR004', 'LRC'),
    ( 9, 'LOS ANDES',     1.09, 'PR003', 'BDS'),
    (10, 'PATAGONIA SUR', 1.25, 'PR001', 'LIT')),
art AS (
    SELECT n,
           ((n - 1) % 40) + 1                          AS p,
           (((n - 1) / 40) + ((n - 1) % 40)) % 10 + 1 AS b,
           '7791234' || printf('%05d', n)              AS b12
    FROM seq),
det AS (
    SELECT art.n, art.b12, prod.*, marca.nombre AS mnombre, marca.prov, marca.pref, marca.b,
           round(prod.base * marca.factor / 10.0) * 10 AS precio,
           (10 - ((  CAST(substr(b12, 1, 1) AS INTEGER) + CAST(substr(b12, 3, 1) AS INTEGER)
                   + CAST(substr(b12, 5, 1) AS INTEGER) + CAST(substr(b12, 7, 1) AS INTEGER)
                   + CAST(substr(b12, 9, 1) AS INTEGER) + CAST(substr(b12, 11, 1) AS INTEGER))
                  + 3 * (  CAST(substr(b12, 2, 1) AS INTEGER) + CAST(substr(b12, 4, 1) AS INTEGER)
                         + CAST(substr(b12, 6, 1) AS INTEGER) + CAST(substr(b12, 8, 1) AS INTEGER)
                         + CAST(substr(b12, 10, 1) AS INTEGER) + CAST(substr(b12, 12, 1) AS INTEGER))
                 ) % 10) % 10 AS dv
    FROM art
    JOIN prod  ON prod.p = art.p
    JOIN marca ON marca.b = art.b)
SELECT printf('%25s', 1000 + n),
       descr || ' ' || mnombre,
       pres,
       printf('%4d', b),
       printf('%4d', rubro),
       fam,
       prov,
       printf('%25s', pref || '-' || printf('%04d', 1000 + n)),
       CASE WHEN n % 25 = 0 THEN NULL ELSE 0 END,
       round(precio * 0.68, 2),
       precio,
       CASE WHEN n % 45 = 0 THEN round(precio * 0.90, 2) ELSE 0 END,
       NULL,
       round(precio * 0.88, 2),
       round(precio * 1.10, 2),
       '1',
       0,
       0,
       printf('%4s', unidad),
       printf('%25s', b12 || dv),
       CASE WHEN n % 6 = 0 THEN printf('%25s', '1' || b12 || dv) END,
       CASE WHEN n % 6 = 0 THEN '  CJ' END,
       CASE WHEN n % 8 = 0 THEN printf('%25s', '2' || b12 || dv) END,
       CASE WHEN n % 8 = 0 THEN '  BL' END,
       0,
       0,
       CASE WHEN rubro IN (4, 8) THEN 1 ELSE 0 END,
       0,
       0,
       CASE WHEN unidad = 'KG' THEN 1 ELSE 0 END,
       0,
       '5101010101'
FROM det;

-- Articles that only one way of the article lookup finds, and the cases the survey refuses.
INSERT INTO V_MA_ARTICULOS (
    IDARTICULO, Descripcion, presentacion, idtipo, IdRubro, idfamilia, cuentaproveedor,
    CodigoArtProveedor, EnComodato, COSTO, PRECIO1, PRECIO2, PRECIO4, PRECIO5, Moneda,
    IDUNIDAD, codigobarra, CODIGOBARRADUN, UD_TTE, CODIGOBARRA2, UMCB2, Perecedero, pesable)
VALUES
    -- found only by its second further barcode
    (printf('%25s', '9001'), 'YERBA MATE ORGÁNICA LA PAMPEANA', '1 KG', '   1', '   1', 'YER', 'PR002',
     NULL, 0, 3400, 5000, 0, 4400, 5500, '1', '  UN', NULL, NULL, NULL,
     printf('%25s', '7791234090013'), '  UN', 0, 0),
    -- found only by its DUN code (box of 12)
    (printf('%25s', '9002'), 'AGUA MINERAL CON GAS LOS ANDES', '1,5 L', '   9', '   2', 'AGU', 'PR003',
     NULL, 0, 700, 1030, 0, 910, 1130, '1', '  UN', NULL, printf('%25s', '17791234090020'), '  CJ',
     NULL, NULL, 0, 0),
    -- found only by the provider's own code
    (printf('%25s', '9003'), 'ACEITE DE OLIVA EXTRA VIRGEN EL CEIBO', '500 ML', '   3', '   1', 'ACE', 'PR001',
     printf('%25s', 'LIT-9003'), 0, 5100, 7500, 0, 6600, 8250, '1', '  UN', NULL, NULL, NULL,
     NULL, NULL, 0, 0),
    -- lent out on loan: the survey reports it as missing
    (printf('%25s', '9004'), 'HELADERA EXHIBIDORA EN COMODATO', 'UNIDAD', '   4', '   8', 'HEL', 'PR001',
     NULL, 1, 350000, 0, 0, 0, 0, '1', '  UN', printf('%25s', '7791234090044'), NULL, NULL,
     NULL, NULL, 0, 0),
    -- no presentation and no brand
    (printf('%25s', '9005'), 'BOLSA DE CARBÓN VEGETAL', NULL, NULL, '   1', 'CON', 'PR001',
     NULL, NULL, 1500, 2200, 0, 1940, 2420, '1', '  UN', printf('%25s', '7791234090051'), NULL, NULL,
     NULL, NULL, 0, 0);

-- =============================================================================================
-- Price lists
-- =============================================================================================

-- Selector order is the row order.  The group row's name begins with the group code padded to
-- ten characters, the group's lists carry the code in Grupo.
INSERT INTO V_MA_PRECIOSCAB (IdLista, nombre, Grupo, TIPOLISTA, IdMoneda) VALUES
    ('0001', 'LISTA GENERAL MINORISTA',                     NULL,        'V', '1'),
    ('0002', 'LISTA CONTADO EFECTIVO',                      NULL,        'V', '1'),
    ('||||', 'MAYORISTA GRUPO LISTAS MAYORISTAS',           NULL,        'V', '1'),
    ('0003', 'MAYORISTA DISTRIBUIDORES',                    'MAYORISTA', 'V', '1'),
    ('0004', 'MAYORISTA GRANDES CUENTAS',                   'MAYORISTA', 'V', '1'),
    ('0005', 'LISTA EXPORTACIÓN EN DÓLARES',                NULL,        'V', '2'),
    ('*|*|', '(SIN LISTA DE PRECIOS)',                      NULL,        'V', '1'),
    ('C001', 'LISTA PROVEEDOR DISTRIBUIDORA DEL LITORAL',   NULL,        'C', '1');

-- 0001: retail, prices with VAT.  A few articles are missing from it on purpose (the list
-- price then falls back on the article master with a message).
INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, NOMBRE, GRUPO, DESCRIPCIONARTICULO,
                          idunidad, IdMoneda, coniva, COSTO, Precio1, Precio4, Precio5)
SELECT '0001', 'V', IDARTICULO, 'LISTA GENERAL MINORISTA', NULL, Descripcion,
       IDUNIDAD, '1', 1, COSTO, PRECIO1, PRECIO4, PRECIO5
FROM V_MA_ARTICULOS
WHERE EnComodato IS NOT 1
  AND CAST(trim(IDARTICULO) AS INTEGER) % 97 <> 0;

-- 0002: cash payment, 5 % below retail.
INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, NOMBRE, GRUPO, DESCRIPCIONARTICULO,
                          idunidad, IdMoneda, coniva, COSTO, Precio1, Precio4, Precio5)
SELECT '0002', 'V', IDARTICULO, 'LISTA CONTADO EFECTIVO', NULL, Descripcion,
       IDUNIDAD, '1', 1, COSTO, round(PRECIO1 * 0.95, 2), round(PRECIO4 * 0.95, 2), round(PRECIO5 * 0.95, 2)
FROM V_MA_ARTICULOS
WHERE EnComodato IS NOT 1;

-- 0003 and 0004: the wholesale group, net prices.  0003 lacks every tenth article, so the
-- group search goes on to 0004 for those.
INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, NOMBRE, GRUPO, DESCRIPCIONARTICULO,
                          idunidad, IdMoneda, coniva, COSTO, Precio1, Precio4, Precio5)
SELECT '0003', 'V', IDARTICULO, 'MAYORISTA DISTRIBUIDORES', 'MAYORISTA', Descripcion,
       IDUNIDAD, '1', 0, COSTO, round(PRECIO1 * 0.85, 2), round(PRECIO1 * 0.80, 2), round(PRECIO1 * 0.90, 2)
FROM V_MA_ARTICULOS
WHERE EnComodato IS NOT 1
  AND CAST(trim(IDARTICULO) AS INTEGER) % 10 <> 0;

INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, NOMBRE, GRUPO, DESCRIPCIONARTICULO,
                          idunidad, IdMoneda, coniva, COSTO, Precio1, Precio4, Precio5)
SELECT '0004', 'V', IDARTICULO, 'MAYORISTA GRANDES CUENTAS', 'MAYORISTA', Descripcion,
       IDUNIDAD, '1', 0, COSTO, round(PRECIO1 * 0.82, 2), round(PRECIO1 * 0.78, 2), round(PRECIO1 * 0.88, 2)
FROM V_MA_ARTICULOS
WHERE EnComodato IS NOT 1;

-- 0005: prices in US dollars (currency 2), the list price converts them with ta_cotizacion.
INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, NOMBRE, GRUPO, DESCRIPCIONARTICULO,
                          idunidad, IdMoneda, coniva, COSTO, Precio1, Precio4, Precio5)
SELECT '0005', 'V', IDARTICULO, 'LISTA EXPORTACIÓN EN DÓLARES', NULL, Descripcion,
       IDUNIDAD, '2', 0, round(COSTO / 1200.0, 2), round(PRECIO1 / 1200.0, 2),
       round(PRECIO4 / 1200.0, 2), round(PRECIO5 / 1200.0, 2)
FROM V_MA_ARTICULOS
WHERE EnComodato IS NOT 1;

-- C001: the provider list of PR001 ('C'), with the provider's article codes.
INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, NOMBRE, GRUPO, DESCRIPCIONARTICULO,
                          IDARTICULOPROVEEDOR, idunidad, IdMoneda, coniva, COSTO, Precio1)
SELECT 'C001', 'C', IDARTICULO, 'LISTA PROVEEDOR DISTRIBUIDORA DEL LITORAL', NULL, Descripcion,
       CodigoArtProveedor, IDUNIDAD, '1', 0, COSTO, COSTO
FROM V_MA_ARTICULOS
WHERE cuentaproveedor = 'PR001' AND CodigoArtProveedor IS NOT NULL AND EnComodato IS NOT 1;

-- List offers of 0001 (price class 2): current ones, and some that ended last month.
UPDATE V_MA_PRECIOS
SET FHOFERTADESDE = date('now', 'localtime', '-7 days'),
    FHOFERTAHASTA = date('now', 'localtime', '+14 days'),
    Precio2       = round(Precio1 * 0.85 / 10.0) * 10
WHERE IDLISTA = '0001' AND TIPOLISTA = 'V'
  AND (CAST(trim(IDARTICULO) AS INTEGER) - 1000) BETWEEN 1 AND 300
  AND (CAST(trim(IDARTICULO) AS INTEGER) - 1000) % 30 = 1;

UPDATE V_MA_PRECIOS
SET FHOFERTADESDE = date('now', 'localtime', '-60 days'),
    FHOFERTAHASTA = date('now', 'localtime', '-30 days'),
    Precio2       = round(Precio1 * 0.80 / 10.0) * 10
WHERE IDLISTA = '0001' AND TIPOLISTA = 'V'
  AND (CAST(trim(IDARTICULO) AS INTEGER) - 1000) BETWEEN 1 AND 300
  AND (CAST(trim(IDARTICULO) AS INTEGER) - 1000) % 30 = 2;

-- =============================================================================================
-- Offer inserts
-- =============================================================================================

INSERT INTO V_MV_INSERT (idinsert, IDARTICULO, Descripcion, VIGENCIADESDE, VIGENCIAHASTA,
                         FINALIZADO, IDLISTA, GRUPO, PrecioOferta)
WITH o(id, cod, descr, desde, hasta, fin, lista, grupo, factor) AS (VALUES
        (101, '1003', 'Semana del mate',               '-5 days',  '+10 days', 1, '0001', NULL,   0.80),
        (102, '1031', 'Oferta aniversario',            '-2 days',  '+5 days',  1, '0001', NULL,   0.75),
        (103, '1010', 'Promo contado',                 '-3 days',  '+12 days', 1, '0002', NULL,   0.85),
        (104, '1025', 'Acción mayoristas',             '-10 days', '+20 days', 1, NULL,   '0003', 0.78),
        (105, '1015', 'Grandes cuentas',               '-1 days',  '+30 days', 1, '0004', NULL,   0.74),
        (106, '1011', 'Último día',                    '-14 days', '+0 days',  1, '0001', NULL,   0.82),
        (107, '1005', 'Oferta vencida',                '-45 days', '-15 days', 1, '0001', NULL,   0.70),
        (108, '1007', 'Oferta próxima',                '+5 days',  '+25 days', 1, '0001', NULL,   0.70),
        (109, '1009', 'Oferta sin aprobar',            '-5 days',  '+10 days', 0, '0001', NULL,   0.60))
SELECT o.id, a.IDARTICULO, o.descr,
       date('now', 'localtime', o.desde), date('now', 'localtime', o.hasta),
       o.fin, o.lista, o.grupo, round(a.PRECIO1 * o.factor / 10.0) * 10
FROM o
JOIN V_MA_ARTICULOS a ON a.IDARTICULO = printf('%25s', o.cod);

-- =============================================================================================
-- Sales by month and business unit (negative quantities)
-- =============================================================================================

-- Last month, in every business unit.
INSERT INTO ac_ventasmes (idarticulo, Consumo, UNEGOCIO, fecha)
WITH m(d) AS (SELECT date('now', 'localtime', 'start of month', '-1 month')),
     un(u, mult) AS (VALUES (1, 1), (2, 1), (3, 1), (4, 6))
SELECT a.IDARTICULO,
       -((((CAST(trim(a.IDARTICULO) AS INTEGER) * 37) + u * 11) % 60) + 1) * mult,
       printf('%4d', u),
       CAST(strftime('%m', m.d) AS INTEGER) || '/' || strftime('%Y', m.d)
FROM V_MA_ARTICULOS a, un, m
WHERE a.EnComodato IS NOT 1
  AND (CAST(trim(a.IDARTICULO) AS INTEGER) + u) % 3 <> 0;

-- The month before.
INSERT INTO ac_ventasmes (idarticulo, Consumo, UNEGOCIO, fecha)
WITH m(d) AS (SELECT date('now', 'localtime', 'start of month', '-2 month')),
     un(u, mult) AS (VALUES (1, 1), (2, 1), (3, 1), (4, 6))
SELECT a.IDARTICULO,
       -((((CAST(trim(a.IDARTICULO) AS INTEGER) * 53) + u * 7) % 50) + 1) * mult,
       printf('%4d', u),
       CAST(strftime('%m', m.d) AS INTEGER) || '/' || strftime('%Y', m.d)
FROM V_MA_ARTICULOS a, un, m
WHERE a.EnComodato IS NOT 1
  AND (CAST(trim(a.IDARTICULO) AS INTEGER) + u) % 4 <> 0;

-- December of the previous year (the month "TOP x" reads in January), when it is not one of
-- the two months above.
INSERT INTO ac_ventasmes (idarticulo, Consumo, UNEGOCIO, fecha)
WITH m(t) AS (SELECT '12/' || (CAST(strftime('%Y', 'now', 'localtime') AS INTEGER) - 1)),
     un(u, mult) AS (VALUES (1, 1), (2, 1), (3, 1), (4, 6))
SELECT a.IDARTICULO,
       -((((CAST(trim(a.IDARTICULO) AS INTEGER) * 29) + u * 13) % 80) + 1) * mult,
       printf('%4d', u),
       m.t
FROM V_MA_ARTICULOS a, un, m
WHERE a.EnComodato IS NOT 1
  AND (CAST(trim(a.IDARTICULO) AS INTEGER) + u) % 2 = 0
  AND m.t NOT IN (SELECT DISTINCT fecha FROM ac_ventasmes);

-- =============================================================================================
-- Two stored relvantas: number 1 finalized last month on list 0001, number 2 open on the
-- wholesale group.  Their reservation rows were released when their sessions ended.
-- =============================================================================================

INSERT INTO V_MV_RELVANTA (IdArticulo, DescripcionArticulo, Presentacion, Marca, Comentario,
                           Precio, Relvanta1, Relvanta2, Relvanta3, IdRelvanta, Fechacarga,
                           Observaciones, IdLista, Grupo, Finalizado, Usuario,
                           Competidor1, Competidor2, Competidor3, DatosOferta)
SELECT a.IDARTICULO, a.Descripcion, a.presentacion, t.Descripcion,
       CASE WHEN k = 4 THEN 'Faltante en góndola' END,
       p.Precio1,
       round(p.Precio1 * (0.96 + (k % 5) * 0.02) / 10.0) * 10,
       round(p.Precio1 * (0.93 + (k % 7) * 0.02) / 10.0) * 10,
       CASE WHEN k % 4 = 0 THEN 0 ELSE round(p.Precio1 * (1.00 + (k % 3) * 0.03) / 10.0) * 10 END,
       1, date('now', 'localtime', '-40 days'),
       'Relevamiento mensual zona centro', '0001', NULL, 1, 'demo',
       'Supermercado La Estrella', 'Mayorista El Trébol', 'Autoservicio Don Pepe', ''
FROM (WITH RECURSIVE s(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM s WHERE k < 12) SELECT k FROM s) AS s
JOIN V_MA_ARTICULOS a   ON a.IDARTICULO = printf('%25s', 1000 + s.k)
JOIN V_MA_PRECIOS p     ON p.IDARTICULO = a.IDARTICULO AND p.IDLISTA = '0001' AND p.TIPOLISTA = 'V'
LEFT JOIN V_TA_TipoArticulo t ON t.IdTipo = a.idtipo
ORDER BY s.k;

INSERT INTO V_MV_RELVANTA (IdArticulo, DescripcionArticulo, Presentacion, Marca, Comentario,
                           Precio, Relvanta1, Relvanta2, Relvanta3, IdRelvanta, Fechacarga,
                           Observaciones, IdLista, Grupo, Finalizado, Usuario,
                           Competidor1, Competidor2, Competidor3, DatosOferta)
SELECT a.IDARTICULO, a.Descripcion, a.presentacion, t.Descripcion, NULL,
       COALESCE(p3.Precio1, p4.Precio1),
       CASE WHEN k % 3 = 0 THEN 0 ELSE round(COALESCE(p3.Precio1, p4.Precio1) * 1.03 / 10.0) * 10 END,
       CASE WHEN k % 4 = 0 THEN 0 ELSE round(COALESCE(p3.Precio1, p4.Precio1) * 0.98 / 10.0) * 10 END,
       0,
       2, date('now', 'localtime', '-2 days'),
       'Precios mayoristas zona norte', '0003', 'MAYORISTA', 0, 'vendedor',
       'Mayorista El Trébol', 'Distribuidora Norte', '', ''
FROM (WITH RECURSIVE s(k) AS (SELECT 21 UNION ALL SELECT k + 1 FROM s WHERE k < 30) SELECT k FROM s) AS s
JOIN V_MA_ARTICULOS a   ON a.IDARTICULO = printf('%25s', 1000 + s.k)
LEFT JOIN V_MA_PRECIOS p3 ON p3.IDARTICULO = a.IDARTICULO AND p3.IDLISTA = '0003' AND p3.TIPOLISTA = 'V'
LEFT JOIN V_MA_PRECIOS p4 ON p4.IDARTICULO = a.IDARTICULO AND p4.IDLISTA = '0004' AND p4.TIPOLISTA = 'V'
LEFT JOIN V_TA_TipoArticulo t ON t.IdTipo = a.idtipo
ORDER BY s.k;

-- What finalizing relvanta 1 wrote: the lowest competitor price into class 3 of list 0001.
UPDATE V_MA_PRECIOS
SET Precio3 = (SELECT MIN(v) FROM (
                   SELECT r.Relvanta1 AS v FROM V_MV_RELVANTA r
                    WHERE r.IdRelvanta = 1 AND r.IdArticulo = V_MA_PRECIOS.IDARTICULO
                   UNION ALL
                   SELECT r.Relvanta2 FROM V_MV_RELVANTA r
                    WHERE r.IdRelvanta = 1 AND r.IdArticulo = V_MA_PRECIOS.IDARTICULO
                   UNION ALL
                   SELECT r.Relvanta3 FROM V_MV_RELVANTA r
                    WHERE r.IdRelvanta = 1 AND r.IdArticulo = V_MA_PRECIOS.IDARTICULO)
               WHERE v > 0),
    IdRelvanta = 1
WHERE IDLISTA = '0001' AND TIPOLISTA = 'V'
  AND IDARTICULO IN (SELECT IdArticulo FROM V_MV_RELVANTA WHERE IdRelvanta = 1);

INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA, USUARIO) VALUES
    ('FRRV', '0001', '00000001', 'X', NULL),
    ('FRRV', '0001', '00000002', 'X', NULL);

-- =============================================================================================
-- Voucher library: chart of accounts, banks, motives, booklets and a few masters
-- =============================================================================================

-- Account codes follow the Digitos_ keys: 1 + 1 + 2 + 2 + 2 + 2 digits.
INSERT INTO MA_CUENTAS (Codigo, CodigoOpcional, Descripcion, MedioDePago, TipoVista,
                        NoPideDatosTarjeta, Moneda, Bienes, Codigo_Deprec_Acumulada, Codigo_Deprec_Ejercicio) VALUES
    ('1',          NULL, 'ACTIVO',                                   NULL, NULL, NULL, '1', 0, NULL, NULL),
    ('11',         NULL, 'ACTIVO CORRIENTE',                         NULL, NULL, NULL, '1', 0, NULL, NULL),
    ('1101',       NULL, 'CAJA',                                     NULL, NULL, NULL, '1', 0, NULL, NULL),
    ('1101010101', '1',  'CAJA EFECTIVO',                            'EF', NULL, NULL, '1', 0, NULL, NULL),
    ('1101010102', '3',  'VALORES A DEPOSITAR',                      'CH', NULL, NULL, '1', 0, NULL, NULL),
    ('1101010201', '2',  'CAJA DÓLARES',                             'EF', NULL, NULL, '2', 0, NULL, NULL),
    ('1102',       NULL, 'BANCOS',                                   NULL, NULL, NULL, '1', 0, NULL, NULL),
    ('1102010101', '4',  'BANCO NACIÓN CUENTA CORRIENTE',            'DB', 'BC', NULL, '1', 0, NULL, NULL),
    ('1102010201', '9',  'BANCO PROVINCIA CUENTA CORRIENTE',         'DB', 'BC', NULL, '1', 0, NULL, NULL),
    ('1103',       NULL, 'CRÉDITOS POR VENTAS',                      NULL, NULL, NULL, '1', 0, NULL, NULL),
    ('1103010101', '5',  'TARJETA VISA',                             'TJ', NULL, 0,    '1', 0, NULL, NULL),
    ('1103010102', '6',  'TARJETA MASTERCARD',                       'TJ', NULL, 0,    '1', 0, NULL, NULL),
    ('1103020101', '10', 'DEUDORES POR VENTAS',                      NULL, NULL, NULL, '1', 0, NULL, NULL),
    ('1104010101', '7',  'RETENCIONES DE IVA SUFRIDAS',              'RI', NULL, NULL, '1', 0, NULL, NULL),
    ('1104010102', '8',  'RETENCIONES DE GANANCIAS SUFRIDAS',        'RG', NULL, NULL, '1', 0, NULL, NULL),
    ('1104010103', '11', 'RETENCIONES DE INGRESOS BRUTOS SUFRIDAS',  'RB', NULL, NULL, '1', 0, NULL, NULL),
    ('12',         NULL, 'ACTIVO NO CORRIENTE',                      NULL, NULL, NULL, '1', 0, NULL, NULL),
    ('1201010101', '20', 'RODADOS',                                  NULL, NULL, NULL, '1', 1, '1201010102', '5201010101'),
    ('1201010102', NULL, 'AMORTIZACIÓN ACUMULADA RODADOS',           NULL, NULL, NULL, '1', 0, NULL, NULL),
    ('2',          NULL, 'PASIVO',                                   NULL, NULL, NULL, '1', 0, NULL, NULL),
    ('2101010101', '30', 'PROVEEDORES',                              NULL, NULL, NULL, '1', 0, NULL, NULL),
    ('2102010101', '31', 'CHEQUES DIFERIDOS BANCO NACIÓN',           'CH', 'BC', NULL, '1', 0, NULL, NULL),
    ('4101010101', '40', 'VENTAS DE MERCADERÍAS',                    NULL, NULL, NULL, '1', 0, NULL, NULL),
    ('5101010101', '50', 'COSTO DE MERCADERÍAS VENDIDAS',            NULL, NULL, NULL, '1', 0, NULL, NULL),
    ('5201010101', '51', 'AMORTIZACIONES DEL EJERCICIO',             NULL, NULL, NULL, '1', 0, NULL, NULL);

INSERT INTO V_TA_BANCOS (IDBANCO, DESCRIPCION) VALUES
    ('0007', 'BANCO DE GALICIA Y BUENOS AIRES'),
    ('0011', 'BANCO DE LA NACIÓN ARGENTINA'),
    ('0014', 'BANCO DE LA PROVINCIA DE BUENOS AIRES'),
    ('0072', 'BANCO SANTANDER ARGENTINA');

INSERT INTO V_TA_CTRL_CHEQUERAS (ID, IdBanco, Serie, Numero_Desde, Numero_Hasta, CuentaBanco, CuentaBancoDiferido) VALUES
    (1, '0011', 'A', 10000, 10999, '1102010101', '2102010101');

INSERT INTO MA_SUBDIARIOS (CODIGO, DESCRIPCION) VALUES
    ('VENT', 'SUBDIARIO DE VENTAS'),
    ('COMP', 'SUBDIARIO DE COMPRAS'),
    ('STK',  'SUBDIARIO DE STOCK');

INSERT INTO V_TA_MOTIVOSTOCK (IDMOTIVOSTOCK, CUENTACONTABLE, Descripcion) VALUES
    ('   1', '5101010101', 'AJUSTE DE INVENTARIO'),
    ('   2', '5101010101', 'REMITO DE VENTA'),
    ('   3', '5101010101', 'ENTREGA EN COMODATO'),
    ('   4', '5101010101', 'TRANSFERENCIA ENTRE DEPÓSITOS'),
    ('   5', '2101010101', 'RECEPCIÓN DE ORDEN DE COMPRA');

INSERT INTO V_TA_MotivoVta (IdMotivoVta, Descripcion) VALUES
    ('   1', 'VENTA DE MERCADERÍAS');
INSERT INTO V_TA_Input_Ventas (IdMotivoVta, COSTO_MERCADERIA) VALUES
    ('   1', '5101010101');

INSERT INTO V_TA_TAREAS (IDTAREA, Descripcion, Exento) VALUES
    ('   1', 'FLETE A DOMICILIO', 0),
    ('   2', 'ARMADO DE PEDIDO',  0);

INSERT INTO V_TA_PERCEPCION (IdPercepcion, DESCRIPCION, Percepcion, MinimoNoImponible) VALUES
    ('   1', 'PERCEPCIÓN DE IVA',                 3.0, 0),
    ('   2', 'PERCEPCIÓN DE INGRESOS BRUTOS',     2.5, 5000);

INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES
    ('   1', 'PÉREZ, JUAN CARLOS'),
    ('   2', 'GÓMEZ, MARÍA LAURA');

INSERT INTO VT_CLIENTES (CODIGO, RAZON_SOCIAL, CONTACTO) VALUES
    ('CL0001', 'ALMACÉN LOS HERMANOS',          'Rubén Sosa'),
    ('CL0002', 'AUTOSERVICIO EL PROGRESO S.A.', 'Silvia Medina'),
    ('CL0003', 'KIOSCO LA ESQUINA',             'Jorge Ibarra');

-- Booklets: invoices (letters A and B), delivery notes (R) and credit notes, type codes
-- right-aligned to 4.
INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, Descripcion, UNEGOCIO, LETRAS,
                       A_SUC_DEFAULT, A_ULTIMO_NRO, A_NRO_DESDE, A_NRO_HASTA,
                       B_SUC_DEFAULT, B_ULTIMO_NRO, B_NRO_DESDE, B_NRO_HASTA,
                       R_SUC_DEFAULT, R_ULTIMO_NRO, R_NRO_DESDE, R_NRO_HASTA,
                       Modificanumeracion, Externo, Sistema, ES, Signo) VALUES
    ('  FC', 1, 'FACTURA',         '   1', 'AB', 1, 1, 1, 99999999, 1, 1, 1, 99999999, NULL, 0, NULL, NULL, 0, 0, 'VENTAS', 'S',  1),
    ('  NC', 1, 'NOTA DE CRÉDITO', '   1', 'AB', 1, 1, 1, 99999999, 1, 1, 1, 99999999, NULL, 0, NULL, NULL, 0, 0, 'VENTAS', 'E', -1),
    ('  RM', 1, 'REMITO',          '   1', 'R',  NULL, 0, NULL, NULL, NULL, 0, NULL, NULL, 1, 1, 1, 99999999, 0, 0, 'STOCK', 'S',  1);

INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, Subdiario) VALUES
    ('  FC', 'VENT'),
    ('  NC', 'VENT'),
    ('  RM', 'STK');


-- More booklets: invoices of business unit 2 (branch 2), work orders of branches 1 and 5, the
-- internal stock voucher PE, stock adjustments and transfers, the cost-of-goods voucher CMV
-- (accounting), purchase orders (purchases), and an external booklet.
INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, Descripcion, UNEGOCIO, LETRAS,
                       A_SUC_DEFAULT, A_ULTIMO_NRO, A_NRO_DESDE, A_NRO_HASTA,
                       B_SUC_DEFAULT, B_ULTIMO_NRO, B_NRO_DESDE, B_NRO_HASTA,
                       X_SUC_DEFAULT, X_ULTIMO_NRO, X_NRO_DESDE, X_NRO_HASTA,
                       Modificanumeracion, Externo, Sistema, ES, Signo) VALUES
    ('  FC', 2, 'FACTURA SUCURSAL NORTE', '   2', 'AB', 2, 15, 1, 99999999, 2, 40, 1, 99999999, NULL, 0, NULL, NULL, 0, 0, 'VENTAS', 'S', 1),
    ('  OT', 1, 'ORDEN DE TRABAJO',       '   1', 'AB', 1, 20, 1, 99999999, 1, 30, 1, 99999999, NULL, 0, NULL, NULL, 0, 0, 'VENTAS', NULL, NULL),
    ('  OT', 2, 'ORDEN DE TRABAJO TALLER', '   1', 'AB', 5, 60, 1, 99999999, 5, 70, 1, 99999999, NULL, 0, NULL, NULL, 0, 0, 'VENTAS', NULL, NULL),
    ('  PE', 1, 'EGRESO DE INSUMOS',      '   1', 'X',  NULL, 0, NULL, NULL, NULL, 0, NULL, NULL, 1, 3, 1, 99999999, 0, 0, 'STOCK', 'S', NULL),
    ('  IR', 1, 'INGRESO DE MERCADERÍA',  '   1', 'X',  NULL, 0, NULL, NULL, NULL, 0, NULL, NULL, 1, 2, 1, 99999999, 0, 0, 'STOCK', 'E', NULL),
    (' AJP', 1, 'AJUSTE POSITIVO',        '   1', 'X',  NULL, 0, NULL, NULL, NULL, 0, NULL, NULL, 1, 1, 1, 99999999, 0, 0, 'STOCK', NULL, NULL),
    (' AJN', 1, 'AJUSTE NEGATIVO',        '   1', 'X',  NULL, 0, NULL, NULL, NULL, 0, NULL, NULL, 1, 1, 1, 99999999, 0, 0, 'STOCK', NULL, NULL),
    ('  TR', 1, 'TRANSFERENCIA',          '   1', 'X',  NULL, 0, NULL, NULL, NULL, 0, NULL, NULL, 1, 1, 1, 99999999, 0, 0, 'STOCK', NULL, NULL),
    (' CMV', 1, 'COSTO DE MERCADERÍA VENDIDA', '   1', 'X', NULL, 0, NULL, NULL, NULL, 0, NULL, NULL, 1, 1, 1, 99999999, 0, 0, 'Contable', NULL, NULL),
    ('  OC', 1, 'ORDEN DE COMPRA',        '   1', 'X',  NULL, 0, NULL, NULL, NULL, 0, NULL, NULL, 1, 1, 1, 99999999, 0, 0, 'COMPRAS', NULL, NULL),
    ('  FP', 1, 'FACTURA DE PROVEEDOR',   '   1', 'ABX', 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 'COMPRAS', 'E', 1);

-- The second booklet table: the stock system's adjustment booklet.
INSERT INTO TA_Comprobantes (CODIGO, SISTEMA, TALONARIO, Descripcion, X_SUC_DEFAULT, X_ULTIMO_NRO, X_NRO_DESDE, X_NRO_HASTA)
    VALUES (' AJP', 'STOCK', 1, 'AJUSTE POSITIVO', 1, 1, 1, 99999999);

INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, Subdiario) VALUES
    ('  PE', 'STK'),
    (' CMV', 'STK');

-- Lots, serials, components and unit equivalences: yerba (1001) by lot, coffee (1004) by serial, a
-- gift box (1299) made of yerba and coffee; yerba in boxes of 10.
UPDATE V_MA_ARTICULOS SET USALOTE = 1, Perecedero = 1 WHERE IDARTICULO = printf('%25s', '1001');
UPDATE V_MA_ARTICULOS SET USASERIE = 1 WHERE IDARTICULO = printf('%25s', '1004');

INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, Fecha, IdDeposito, IdArticulo, Descripcion, NroLote,
                        NroSerie, IdUnidad, Cantidad, CantidadUD, IdUnidadBase, IdMotivoStock, UNEGOCIO,
                        ARTMONEDA, ARTCOTIZACION) VALUES
    ('  IR', '000100000001X', 1, '2026-11-02', '   1', printf('%25s', '1001'), 'YERBA MATE', printf('%25s', '1'),   NULL, '  UN', 40, 40, '  UN', '   1', '   1', '   1', 1),
    ('  IR', '000100000001X', 2, '2026-11-02', '   1', printf('%25s', '1001'), 'YERBA MATE', printf('%25s', '2'),   NULL, '  UN', 25, 25, '  UN', '   1', '   1', '   1', 1),
    ('  IR', '000100000001X', 3, '2026-11-02', '   1', printf('%25s', '1004'), 'CAFÉ MOLIDO', NULL, printf('%25s', 'CF-0001'), '  UN', 1, 1, '  UN', '   1', '   1', '   1', 1),
    ('  IR', '000100000001X', 4, '2026-11-02', '   1', printf('%25s', '1004'), 'CAFÉ MOLIDO', NULL, printf('%25s', 'CF-0002'), '  UN', 1, 1, '  UN', '   1', '   1', '   1', 1),
    ('  RM', '000100000001R', 1, '2026-11-20', '   1', printf('%25s', '1001'), 'YERBA MATE', printf('%25s', '1'),   NULL, '  UN', -12, -12, '  UN', '   2', '   1', '   1', 1),
    ('  PE', '000100000002X', 1, '2026-11-21', '   1', printf('%25s', '1001'), 'YERBA MATE', printf('%25s', '1'),   NULL, '  UN', -3, -3, '  UN', '   1', '   1', '   1', 1);

INSERT INTO STK_SERIES_Y_LOTES (IdArticulo, IdDeposito, NroLote, NroSerie, IdPosicion, CANTIDAD) VALUES
    (printf('%25s', '1001'), '   1', printf('%25s', '1'), NULL, printf('%15s', 'A-01'), 25),
    (printf('%25s', '1001'), '   1', printf('%25s', '2'), NULL, printf('%15s', 'A-02'), 25),
    (printf('%25s', '1004'), '   1', NULL, printf('%25s', 'CF-0001'), NULL, 1),
    (printf('%25s', '1004'), '   1', NULL, printf('%25s', 'CF-0002'), NULL, 1);

INSERT INTO V_MA_INSUMOS (IDARTICULO, IdArticuloInsumo, IdUnidadInsumo, Cantidad) VALUES
    (printf('%25s', '1299'), printf('%25s', '1001'), '  UN', 1),
    (printf('%25s', '1299'), printf('%25s', '1004'), '  UN', 1);

INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES
    (printf('%25s', '1001'), '  UN', '  CJ', 10);

INSERT INTO STK_SALDOS_UNIDADES (IDARTICULO, EQUIVALENCIA, IDDEPOSITO, STOCK) VALUES
    (printf('%25s', '1001'), '  UN', '   1', 50),
    (printf('%25s', '1001'), '  CJ', '   1', 5),
    (printf('%25s', '1004'), '  UN', '   1', 2);

INSERT INTO STK_STOCK_UDKG (IDARTICULO, IDDEPOSITO, CantidadUd) VALUES
    (printf('%25s', '1001'), '   1', 50),
    (printf('%25s', '1004'), '   1', 2);
