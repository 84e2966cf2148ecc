-- Company database of the price survey (SQLite form).
--
-- Run with sqlite3_exec on a connection that has already registered:
--   collation SQLSRV   case ignored over Unicode, trailing blanks ignored, leading blanks significant
--   like(), getdate(), len() with SQL Server meaning
--
-- Conventions
--   * Every text column is TEXT COLLATE SQLSRV, so comparisons, ORDER BY, DISTINCT, MAX and the
--     unique keys behave as on the server's case-insensitive collation.
--   * Codes are right-aligned with leading blanks: article 25, deposit 4, list 4, unit 4,
--     cash box 4, business unit 4, voucher type 4.  Barcodes and provider article codes are
--     stored right-aligned to 25 as well, because every lookup aligns the typed code first.
--   * Whole numbers and flags are INTEGER, amounts NUMERIC, rates and quantities REAL: columns
--     that the program compares with, or writes as, quoted numbers ('12', '1') need numeric
--     affinity so the literal is converted.
--   * Dates are ISO text: 'yyyy-MM-dd', or 'yyyy-MM-dd HH:mm:ss' for time stamps.
--   * Widths the program relies on are enforced with CHECK (length(rtrim(col)) <= n): the server
--     refuses an over-long value, except that it drops trailing blanks silently.
--   * Names that the program writes are plain tables even when they are views on the server.
--     No foreign keys: the server views carry none, and rows are written before they are complete.
--   * SQLite names are case-insensitive: a name is created once, in one spelling.

-- =============================================================================================
-- 1. Framework
-- =============================================================================================

-- Key/value configuration.  Keys compare without regard to case or trailing blanks, so the
-- primary key makes 'TimeOut' and 'TIMEOUT' one key.
CREATE TABLE TA_CONFIGURACION (
    CLAVE           TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY,
    VALOR           TEXT COLLATE SQLSRV,
    ValorAux        TEXT COLLATE SQLSRV,
    Grupo           TEXT COLLATE SQLSRV,
    PoliticaNegocio INTEGER
);

-- Menu entries of the family's main menu, Proceso holds the executable name it starts.
CREATE TABLE TA_MENU (
    Clave           TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY,
    Proceso         TEXT COLLATE SQLSRV,
    Nombre          TEXT COLLATE SQLSRV
);

-- Grants: one row per user and granted menu entry (TAREA = TA_MENU.Clave).
CREATE TABLE TA_TAREAS (
    USUARIO         TEXT COLLATE SQLSRV NOT NULL,
    TAREA           TEXT COLLATE SQLSRV NOT NULL,
    PRIMARY KEY (USUARIO, TAREA)
);
CREATE INDEX IX_TA_TAREAS_TAREA ON TA_TAREAS (TAREA);

-- Access log: one row per start-up that passed the access check, EGRESO stays NULL until the exit.
CREATE TABLE Control_Acceso (
    ID              INTEGER PRIMARY KEY AUTOINCREMENT,
    Maquina         TEXT COLLATE SQLSRV,
    Usuario         TEXT COLLATE SQLSRV,
    Formulario      TEXT COLLATE SQLSRV,
    Tarea           TEXT COLLATE SQLSRV,
    Ingreso         TEXT COLLATE SQLSRV,
    NombreUsuario   TEXT COLLATE SQLSRV,
    EGRESO          TEXT COLLATE SQLSRV
);

-- Error rows of failed statement batches.
CREATE TABLE AUX_ERR (
    ID              INTEGER PRIMARY KEY AUTOINCREMENT,
    Proceso         TEXT COLLATE SQLSRV,
    Fecha           TEXT COLLATE SQLSRV,
    Error           INTEGER,
    Descripcion     TEXT COLLATE SQLSRV CHECK (length(rtrim(Descripcion)) <= 250),
    SQL             TEXT COLLATE SQLSRV,
    PC              TEXT COLLATE SQLSRV,
    Usuario         TEXT COLLATE SQLSRV
);

-- Users of the family.  No password is kept here.
CREATE TABLE ta_usuarios (
    Nombre          TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY,
    UNegocio        TEXT COLLATE SQLSRV CHECK (length(rtrim(UNegocio)) <= 4),
    sucot           TEXT COLLATE SQLSRV CHECK (length(rtrim(sucot)) <= 4),
    letot           TEXT COLLATE SQLSRV CHECK (length(rtrim(letot)) <= 1),
    Administrador   INTEGER NOT NULL DEFAULT 0,
    V_Descuentos    INTEGER
);

-- Cash boxes, the code is stored right-aligned to 4 ("   7"), as the program inserts it.
CREATE TABLE V_TA_Cajas (
    IdCajas         TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY CHECK (length(rtrim(IdCajas)) <= 4),
    Descripcion     TEXT COLLATE SQLSRV
);

-- Exchange rates, one row per date (date only, so an equality with a date literal finds it).
CREATE TABLE ta_cotizacion (
    ID              INTEGER PRIMARY KEY,
    fecha_hora      TEXT COLLATE SQLSRV NOT NULL UNIQUE,
    Moneda2         NUMERIC,
    Moneda3         NUMERIC,
    Moneda4         NUMERIC,
    Moneda5         NUMERIC
);

-- Currencies: the 1-based position in CODIGO order is the currency code ("1" local, "2".."5").
CREATE TABLE TA_MONEDAS (
    CODIGO          TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY,
    Descripcion     TEXT COLLATE SQLSRV
);

-- Stored column choice of the paged grid, one row per program, user and grid.
CREATE TABLE TA_CONFIG_FORM (
    FORMULARIO      TEXT COLLATE SQLSRV NOT NULL CHECK (length(rtrim(FORMULARIO)) <= 100),
    USUARIO         TEXT COLLATE SQLSRV NOT NULL CHECK (length(rtrim(USUARIO)) <= 50),
    TIPOOBJETO      TEXT COLLATE SQLSRV CHECK (length(rtrim(TIPOOBJETO)) <= 50),
    NOMBRE          TEXT COLLATE SQLSRV NOT NULL CHECK (length(rtrim(NOMBRE)) <= 50),
    PROPIEDAD       TEXT COLLATE SQLSRV CHECK (length(rtrim(PROPIEDAD)) <= 50),
    DATAFIELD       TEXT COLLATE SQLSRV CHECK (length(rtrim(DATAFIELD)) <= 50),
    VALOR           TEXT COLLATE SQLSRV,
    UNIQUE (FORMULARIO, USUARIO, NOMBRE)
);

-- Business units.
CREATE TABLE V_TA_UnidadNegocio (
    Codigo          TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY CHECK (length(rtrim(Codigo)) <= 4),
    Descripcion     TEXT COLLATE SQLSRV
);

-- Deposits and the business unit each belongs to.
CREATE TABLE V_TA_DEPOSITO (
    IdDeposito      TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY CHECK (length(rtrim(IdDeposito)) <= 4),
    Descripcion     TEXT COLLATE SQLSRV,
    UnidadNegocio   TEXT COLLATE SQLSRV CHECK (length(rtrim(UnidadNegocio)) <= 4)
);

-- Units of measure.
CREATE TABLE V_TA_UNIDAD (
    IDUnidad        TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY CHECK (length(rtrim(IDUnidad)) <= 4),
    DESCRIPCION     TEXT COLLATE SQLSRV
);

-- Tables of the pick-list definition file that no path of the survey reads.
CREATE TABLE VT_CLIENTES (
    CODIGO          TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY,
    RAZON_SOCIAL    TEXT COLLATE SQLSRV,
    CONTACTO        TEXT COLLATE SQLSRV
);

CREATE TABLE MA_CONTACTOS (
    ID                  INTEGER PRIMARY KEY,
    Nombre_y_Apellido   TEXT COLLATE SQLSRV,
    Domicilio           TEXT COLLATE SQLSRV,
    Localidad           TEXT COLLATE SQLSRV,
    Telefono            TEXT COLLATE SQLSRV
);

CREATE TABLE V_TA_VENDEDORES (
    IDVENDEDOR      TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY,
    NOMBRE          TEXT COLLATE SQLSRV
);

CREATE TABLE V_TA_TECNICOS (
    IDTECNICO       TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY,
    NOMBRE          TEXT COLLATE SQLSRV
);

CREATE TABLE V_MA_MANTENIMIENTOS (
    CODIGO          TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY,
    DESCRIPCION     TEXT COLLATE SQLSRV
);

-- =============================================================================================
-- 2. Price survey
-- =============================================================================================

-- Article types (brands).  Tipo repeats IdTipo for the statements that name the key "Tipo".
CREATE TABLE V_TA_TipoArticulo (
    IdTipo          TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY,
    Descripcion     TEXT COLLATE SQLSRV,
    Tipo            TEXT COLLATE SQLSRV GENERATED ALWAYS AS (IdTipo) VIRTUAL
);

-- Article categories.
CREATE TABLE V_TA_RUBROS (
    IdRubro         TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY,
    Descripcion     TEXT COLLATE SQLSRV
);

-- Article families.
CREATE TABLE V_TA_FAMILIAS (
    IDFAMILIA       TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY,
    DESCRIPCION     TEXT COLLATE SQLSRV
);

-- Providers, CODIGO is the value of V_MA_ARTICULOS.cuentaproveedor.
CREATE TABLE VT_PROVEEDORES (
    CODIGO          TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY,
    RAZON_SOCIAL    TEXT COLLATE SQLSRV,
    CUIT            TEXT COLLATE SQLSRV,
    LOCALIDAD       TEXT COLLATE SQLSRV
);

-- Article master.  Brand and category codes are stored right-aligned (the filters compare
-- ltrim(IdTipo) and ltrim(IdRubro)), family codes are stored as typed.
CREATE TABLE V_MA_ARTICULOS (
    IDARTICULO          TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY CHECK (length(rtrim(IDARTICULO)) <= 25),
    Descripcion         TEXT COLLATE SQLSRV,
    presentacion        TEXT COLLATE SQLSRV,
    idtipo              TEXT COLLATE SQLSRV,
    IdRubro             TEXT COLLATE SQLSRV,
    idfamilia           TEXT COLLATE SQLSRV,
    cuentaproveedor     TEXT COLLATE SQLSRV,
    CodigoArtProveedor  TEXT COLLATE SQLSRV,
    EnComodato          INTEGER,
    COSTO               NUMERIC,
    PRECIO1             NUMERIC,
    PRECIO2             NUMERIC,
    PRECIO3             NUMERIC,
    PRECIO4             NUMERIC,
    PRECIO5             NUMERIC,
    PRECIO6             NUMERIC,
    PRECIO7             NUMERIC,
    PRECIO8             NUMERIC,
    Moneda              TEXT COLLATE SQLSRV,
    Exento              INTEGER NOT NULL DEFAULT 0,
    Impuestos           NUMERIC NOT NULL DEFAULT 0,
    IDUNIDAD            TEXT COLLATE SQLSRV CHECK (length(rtrim(IDUNIDAD)) <= 4),
    codigobarra         TEXT COLLATE SQLSRV,
    CODIGOBARRADUN      TEXT COLLATE SQLSRV,
    UD_TTE              TEXT COLLATE SQLSRV,
    CODIGOBARRA1        TEXT COLLATE SQLSRV,
    CODIGOBARRA2        TEXT COLLATE SQLSRV,
    CODIGOBARRA3        TEXT COLLATE SQLSRV,
    CODIGOBARRA4        TEXT COLLATE SQLSRV,
    UMCB1               TEXT COLLATE SQLSRV,
    UMCB2               TEXT COLLATE SQLSRV,
    UMCB3               TEXT COLLATE SQLSRV,
    UMCB4               TEXT COLLATE SQLSRV,
    USASERIE            INTEGER,
    USALOTE             INTEGER,
    Perecedero          INTEGER,
    UsaTalle            INTEGER,
    PideEquivalencia    INTEGER,
    pesable             INTEGER NOT NULL DEFAULT 0,
    PIDEMEDIDAS         INTEGER,
    cuentacontableC     TEXT COLLATE SQLSRV,
    -- purchase conditions of the master (read by the list price on the purchase side only)
    FhDtoDesde          TEXT COLLATE SQLSRV,
    FhDtoHasta          TEXT COLLATE SQLSRV,
    Dto4                REAL,
    Dto5                REAL,
    Dto6                REAL,
    Dto7                REAL,
    Dto8                REAL,
    Dto9                REAL,
    Rec1                REAL,
    Rec2                REAL,
    Rec3                REAL
);
CREATE INDEX IX_V_MA_ARTICULOS_codigobarra     ON V_MA_ARTICULOS (codigobarra);
CREATE INDEX IX_V_MA_ARTICULOS_CODIGOBARRADUN  ON V_MA_ARTICULOS (CODIGOBARRADUN);
CREATE INDEX IX_V_MA_ARTICULOS_CODIGOBARRA1    ON V_MA_ARTICULOS (CODIGOBARRA1);
CREATE INDEX IX_V_MA_ARTICULOS_CODIGOBARRA2    ON V_MA_ARTICULOS (CODIGOBARRA2);
CREATE INDEX IX_V_MA_ARTICULOS_CODIGOBARRA3    ON V_MA_ARTICULOS (CODIGOBARRA3);
CREATE INDEX IX_V_MA_ARTICULOS_CODIGOBARRA4    ON V_MA_ARTICULOS (CODIGOBARRA4);
CREATE INDEX IX_V_MA_ARTICULOS_ArtProveedor    ON V_MA_ARTICULOS (CodigoArtProveedor, cuentaproveedor);
CREATE INDEX IX_V_MA_ARTICULOS_cuentaproveedor ON V_MA_ARTICULOS (cuentaproveedor);
CREATE INDEX IX_V_MA_ARTICULOS_idfamilia       ON V_MA_ARTICULOS (idfamilia);
CREATE INDEX IX_V_MA_ARTICULOS_idtipo          ON V_MA_ARTICULOS (idtipo);
CREATE INDEX IX_V_MA_ARTICULOS_IdRubro         ON V_MA_ARTICULOS (IdRubro);
CREATE INDEX IX_V_MA_ARTICULOS_Descripcion     ON V_MA_ARTICULOS (Descripcion);

-- Price-list headers.  Besides the lists ('V' sale, 'C' provider) it holds marker rows:
--   IdLista '||||'  a list group, its nombre begins with the group code padded to 10 characters,
--                   and its own Grupo is NULL so it never counts as a list of the group,
--   IdLista '*|*|'  "no list".
-- A list belongs to a group through Grupo.  IdLista is not unique (every group row has '||||').
-- The selector lists the rows in rowid order.
CREATE TABLE V_MA_PRECIOSCAB (
    IdLista         TEXT COLLATE SQLSRV CHECK (length(rtrim(IdLista)) <= 4),
    nombre          TEXT COLLATE SQLSRV,
    Grupo           TEXT COLLATE SQLSRV CHECK (length(rtrim(Grupo)) <= 10),
    TIPOLISTA       TEXT COLLATE SQLSRV NOT NULL DEFAULT 'V' CHECK (length(rtrim(TIPOLISTA)) <= 1),
    IdMoneda        TEXT COLLATE SQLSRV
);
CREATE INDEX IX_V_MA_PRECIOSCAB_Grupo   ON V_MA_PRECIOSCAB (Grupo, TIPOLISTA);
CREATE INDEX IX_V_MA_PRECIOSCAB_IdLista ON V_MA_PRECIOSCAB (IdLista);

-- Price rows: one per list, article and list type.  Finalizing a relvanta updates or inserts
-- rows here (an insert names no TIPOLISTA, hence the default 'V').
CREATE TABLE V_MA_PRECIOS (
    IDLISTA             TEXT COLLATE SQLSRV NOT NULL CHECK (length(rtrim(IDLISTA)) <= 4),
    TIPOLISTA           TEXT COLLATE SQLSRV NOT NULL DEFAULT 'V' CHECK (length(rtrim(TIPOLISTA)) <= 1),
    IDARTICULO          TEXT COLLATE SQLSRV NOT NULL CHECK (length(rtrim(IDARTICULO)) <= 25),
    NOMBRE              TEXT COLLATE SQLSRV,
    GRUPO               TEXT COLLATE SQLSRV CHECK (length(rtrim(GRUPO)) <= 10),
    DESCRIPCIONARTICULO TEXT COLLATE SQLSRV,
    IDARTICULOPROVEEDOR TEXT COLLATE SQLSRV,
    idunidad            TEXT COLLATE SQLSRV CHECK (length(rtrim(idunidad)) <= 4),
    IdMoneda            TEXT COLLATE SQLSRV,
    coniva              INTEGER,
    Exento              INTEGER,
    Impuestos           NUMERIC,
    COSTO               NUMERIC,
    Precio1             NUMERIC,
    Precio2             NUMERIC,
    Precio3             NUMERIC,
    Precio4             NUMERIC,
    Precio5             NUMERIC,
    Precio6             NUMERIC,
    Precio7             NUMERIC,
    Precio8             NUMERIC,
    FHOFERTADESDE       TEXT COLLATE SQLSRV,
    FHOFERTAHASTA       TEXT COLLATE SQLSRV,
    FhDtoDesde          TEXT COLLATE SQLSRV,
    FhDtoHasta          TEXT COLLATE SQLSRV,
    Dto4                REAL,
    Dto5                REAL,
    Dto6                REAL,
    Dto7                REAL,
    Dto8                REAL,
    Dto9                REAL,
    Rec1                REAL,
    Rec2                REAL,
    Rec3                REAL,
    IdRelvanta          INTEGER,
    UNIQUE (IDLISTA, IDARTICULO, TIPOLISTA)
);
CREATE INDEX IX_V_MA_PRECIOS_IDARTICULO ON V_MA_PRECIOS (IDARTICULO);
CREATE INDEX IX_V_MA_PRECIOS_ArtProveedor ON V_MA_PRECIOS (IDARTICULOPROVEEDOR, IDLISTA);
-- The offers of a list still valid on a day (read once per bulk run).
CREATE INDEX IX_V_MA_PRECIOS_Oferta ON V_MA_PRECIOS (IDLISTA, FHOFERTAHASTA);

-- The price-list row as the list price reads it: the prices that finalizing writes into
-- V_MA_PRECIOS are the prices read here.  Exemption and taxes fall back on the article.
CREATE VIEW VT_MA_PRECIOS_ARTICULOS AS
SELECT p.IDARTICULO          AS IDARTICULO,
       p.IDLISTA             AS IDLISTA,
       p.TIPOLISTA           AS TIPOLISTA,
       p.NOMBRE              AS NOMBRE,
       p.GRUPO               AS GRUPO,
       p.DESCRIPCIONARTICULO AS DESCRIPCIONARTICULO,
       p.COSTO               AS COSTO,
       p.Precio1             AS PRECIO1,
       p.Precio2             AS PRECIO2,
       p.Precio3             AS PRECIO3,
       p.Precio4             AS PRECIO4,
       p.Precio5             AS PRECIO5,
       p.Precio6             AS PRECIO6,
       p.Precio7             AS PRECIO7,
       p.Precio8             AS PRECIO8,
       p.IdMoneda            AS IdMoneda,
       COALESCE(p.Exento, a.Exento, 0)       AS Exento,
       COALESCE(p.Impuestos, a.Impuestos, 0) AS Impuestos,
       p.coniva              AS coniva,
       p.IDARTICULOPROVEEDOR AS IDARTICULOPROVEEDOR,
       p.idunidad            AS idunidad,
       p.FHOFERTADESDE       AS fhofertadesde,
       p.FHOFERTAHASTA       AS fhofertahasta,
       p.FhDtoDesde          AS FhDtoDesde,
       p.FhDtoHasta          AS FhDtoHasta,
       p.Dto4 AS Dto4, p.Dto5 AS Dto5, p.Dto6 AS Dto6,
       p.Dto7 AS Dto7, p.Dto8 AS Dto8, p.Dto9 AS Dto9,
       p.Rec1 AS Rec1, p.Rec2 AS Rec2, p.Rec3 AS Rec3,
       p.IdRelvanta          AS IdRelvanta
FROM V_MA_PRECIOS p
LEFT JOIN V_MA_ARTICULOS a ON a.IDARTICULO = p.IDARTICULO;

-- Offer inserts: an offer price of an article for a list, both bounds of the period inclusive.
CREATE TABLE V_MV_INSERT (
    idinsert        INTEGER PRIMARY KEY,
    IDARTICULO      TEXT COLLATE SQLSRV CHECK (length(rtrim(IDARTICULO)) <= 25),
    Descripcion     TEXT COLLATE SQLSRV,
    VIGENCIADESDE   TEXT COLLATE SQLSRV,
    VIGENCIAHASTA   TEXT COLLATE SQLSRV,
    FINALIZADO      INTEGER NOT NULL DEFAULT 0,
    IDLISTA         TEXT COLLATE SQLSRV CHECK (length(rtrim(IDLISTA)) <= 4),
    GRUPO           TEXT COLLATE SQLSRV,
    PrecioOferta    NUMERIC
);
CREATE INDEX IX_V_MV_INSERT_IDARTICULO ON V_MV_INSERT (IDARTICULO, FINALIZADO);

-- Sales of a month by article and business unit, fecha is the month text "m/yyyy"
-- (no leading zero), sales are negative quantities.
CREATE TABLE ac_ventasmes (
    idarticulo      TEXT COLLATE SQLSRV CHECK (length(rtrim(idarticulo)) <= 25),
    Consumo         REAL,
    UNEGOCIO        TEXT COLLATE SQLSRV CHECK (length(rtrim(UNEGOCIO)) <= 4),
    fecha           TEXT COLLATE SQLSRV
);
CREATE INDEX IX_ac_ventasmes_fecha      ON ac_ventasmes (fecha, UNEGOCIO);
CREATE INDEX IX_ac_ventasmes_idarticulo ON ac_ventasmes (idarticulo);

-- Relvanta rows: one per article, the header repeated on every row, there is no header table.
CREATE TABLE V_MV_RELVANTA (
    ID                  INTEGER PRIMARY KEY AUTOINCREMENT,
    IdArticulo          TEXT COLLATE SQLSRV CHECK (length(rtrim(IdArticulo)) <= 25),
    DescripcionArticulo TEXT COLLATE SQLSRV,
    Presentacion        TEXT COLLATE SQLSRV,
    Marca               TEXT COLLATE SQLSRV,
    Comentario          TEXT COLLATE SQLSRV CHECK (length(rtrim(Comentario)) <= 50),
    Precio              NUMERIC,
    Relvanta1           NUMERIC,
    Relvanta2           NUMERIC,
    Relvanta3           NUMERIC,
    IdRelvanta          INTEGER,
    Fechacarga          TEXT COLLATE SQLSRV CHECK (length(rtrim(Fechacarga)) <= 10),
    Observaciones       TEXT COLLATE SQLSRV CHECK (length(rtrim(Observaciones)) <= 250),
    IdLista             TEXT COLLATE SQLSRV CHECK (length(rtrim(IdLista)) <= 4),
    Grupo               TEXT COLLATE SQLSRV CHECK (length(rtrim(Grupo)) <= 10),
    Finalizado          INTEGER NOT NULL DEFAULT 0,
    Usuario             TEXT COLLATE SQLSRV,
    Competidor1         TEXT COLLATE SQLSRV CHECK (length(rtrim(Competidor1)) <= 50),
    Competidor2         TEXT COLLATE SQLSRV CHECK (length(rtrim(Competidor2)) <= 50),
    Competidor3         TEXT COLLATE SQLSRV CHECK (length(rtrim(Competidor3)) <= 50),
    DatosOferta         TEXT COLLATE SQLSRV
);
CREATE INDEX IX_V_MV_RELVANTA_IdRelvanta ON V_MV_RELVANTA (IdRelvanta, IdArticulo);
CREATE INDEX IX_V_MV_RELVANTA_IdArticulo ON V_MV_RELVANTA (IdArticulo);
CREATE INDEX IX_V_MV_RELVANTA_IdRelvanta_ID ON V_MV_RELVANTA (IdRelvanta, ID);

-- The rows every connection writes into the tables the paged grid shows, one entry per row written: the
-- grid places the few rows another workstation changed instead of sorting its whole view again. Only the
-- latest entries are kept (a grid further behind reads its view again). Entries follow one another without
-- gaps: a grid tells from them whether any it needs was pruned. AUTOINCREMENT: a log emptied never gives
-- its numbers again, so a grid's point in it never names a later entry.
CREATE TABLE QV_CAMBIOS (
    Secuencia   INTEGER PRIMARY KEY AUTOINCREMENT,
    Tabla       TEXT COLLATE SQLSRV NOT NULL,
    Fila        INTEGER NOT NULL
);
CREATE TRIGGER QV_CAMBIOS_V_MV_RELVANTA_I AFTER INSERT ON V_MV_RELVANTA BEGIN
    INSERT INTO QV_CAMBIOS (Tabla, Fila) VALUES ('V_MV_RELVANTA', new.rowid);
END;
CREATE TRIGGER QV_CAMBIOS_V_MV_RELVANTA_U AFTER UPDATE ON V_MV_RELVANTA BEGIN
    INSERT INTO QV_CAMBIOS (Tabla, Fila) SELECT 'V_MV_RELVANTA', old.rowid
        UNION ALL SELECT 'V_MV_RELVANTA', new.rowid WHERE new.rowid <> old.rowid;
END;
CREATE TRIGGER QV_CAMBIOS_V_MV_RELVANTA_D AFTER DELETE ON V_MV_RELVANTA BEGIN
    INSERT INTO QV_CAMBIOS (Tabla, Fila) VALUES ('V_MV_RELVANTA', old.rowid);
END;
CREATE TRIGGER QV_CAMBIOS_PODA AFTER INSERT ON QV_CAMBIOS WHEN new.Secuencia % 1000 = 0 BEGIN
    DELETE FROM QV_CAMBIOS WHERE Secuencia <= new.Secuencia - 20000;
END;

-- Reservations of voucher and document numbers ("FRRV" rows belong to the survey).
-- A second row with the same type, branch, number and letter is refused (error 2627).
-- NUMERO carries no width check: a nine-digit relvanta number is reserved with nine digits.
CREATE TABLE V_MV_CTROL_CPTE (
    TC              TEXT COLLATE SQLSRV NOT NULL CHECK (length(rtrim(TC)) <= 4),
    SUCURSAL        TEXT COLLATE SQLSRV NOT NULL CHECK (length(rtrim(SUCURSAL)) <= 4),
    NUMERO          TEXT COLLATE SQLSRV NOT NULL,
    LETRA           TEXT COLLATE SQLSRV NOT NULL CHECK (length(rtrim(LETRA)) <= 1),
    USUARIO         TEXT COLLATE SQLSRV,
    PRIMARY KEY (TC, SUCURSAL, NUMERO, LETRA)
);
CREATE INDEX IX_V_MV_CTROL_CPTE_USUARIO ON V_MV_CTROL_CPTE (TC, USUARIO);

-- The save mark of a stored voucher, by its header's whole key (CUENTA: a purchase's supplier, '' for any other
-- voucher): every posting of the voucher writes a mark of its own (INGRESO 1 for one entered anew, 0 for a save of a
-- loaded one), and a window saves the voucher it loaded only over the mark it read.
-- A file made without it keeps its vouchers' marks in the holders of V_MV_CTROL_CPTE.
CREATE TABLE V_MV_MARCA_CPTE (
    TC              TEXT COLLATE SQLSRV NOT NULL CHECK (length(rtrim(TC)) <= 4),
    IDCOMPROBANTE   TEXT COLLATE SQLSRV NOT NULL CHECK (length(rtrim(IDCOMPROBANTE)) <= 13),
    CUENTA          TEXT COLLATE SQLSRV NOT NULL DEFAULT '',
    MARCA           TEXT COLLATE SQLSRV,
    INGRESO         INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (TC, IDCOMPROBANTE, CUENTA)
);

-- Chart of accounts (pick-list record 8, payment accounts of the voucher library).
CREATE TABLE MA_CUENTAS (
    Codigo                  TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY,
    CodigoOpcional          TEXT COLLATE SQLSRV,
    Descripcion             TEXT COLLATE SQLSRV,
    MedioDePago             TEXT COLLATE SQLSRV,
    TipoVista               TEXT COLLATE SQLSRV,
    NoPideDatosTarjeta      INTEGER,
    Moneda                  TEXT COLLATE SQLSRV,
    Bienes                  INTEGER NOT NULL DEFAULT 0,
    Codigo_Deprec_Acumulada TEXT COLLATE SQLSRV,
    Codigo_Deprec_Ejercicio TEXT COLLATE SQLSRV
);
CREATE INDEX IX_MA_CUENTAS_CodigoOpcional ON MA_CUENTAS (CodigoOpcional);
CREATE INDEX IX_MA_CUENTAS_CodigoOpcional_trim ON MA_CUENTAS (trim(CodigoOpcional) COLLATE SQLSRV);

-- =============================================================================================
-- 3. Voucher library (numbering, lots, stock, detail, payments, totals)
--    No path of the survey reaches these tables, they exist so that every name the voucher
--    library's statements use is there, with the keys its behaviour relies on.
-- =============================================================================================

-- Voucher types and their booklets, one row per type and booklet.
CREATE TABLE V_TA_CPTE (
    CODIGO          TEXT COLLATE SQLSRV NOT NULL CHECK (length(rtrim(CODIGO)) <= 4),
    TALONARIO       INTEGER NOT NULL,
    Descripcion     TEXT COLLATE SQLSRV,
    UNEGOCIO        TEXT COLLATE SQLSRV CHECK (length(rtrim(UNEGOCIO)) <= 4),
    LETRAS          TEXT COLLATE SQLSRV,
    A_SUC_DEFAULT   INTEGER,
    A_ULTIMO_NRO    INTEGER DEFAULT 0,
    A_NRO_DESDE     INTEGER,
    A_NRO_HASTA     INTEGER,
    VenceA          TEXT COLLATE SQLSRV,
    B_SUC_DEFAULT   INTEGER,
    B_ULTIMO_NRO    INTEGER DEFAULT 0,
    B_NRO_DESDE     INTEGER,
    B_NRO_HASTA     INTEGER,
    VenceB          TEXT COLLATE SQLSRV,
    C_SUC_DEFAULT   INTEGER,
    C_ULTIMO_NRO    INTEGER DEFAULT 0,
    C_NRO_DESDE     INTEGER,
    C_NRO_HASTA     INTEGER,
    VenceC          TEXT COLLATE SQLSRV,
    E_SUC_DEFAULT   INTEGER,
    E_ULTIMO_NRO    INTEGER DEFAULT 0,
    E_NRO_DESDE     INTEGER,
    E_NRO_HASTA     INTEGER,
    VenceE          TEXT COLLATE SQLSRV,
    R_SUC_DEFAULT   INTEGER,
    R_ULTIMO_NRO    INTEGER DEFAULT 0,
    R_NRO_DESDE     INTEGER,
    R_NRO_HASTA     INTEGER,
    VenceR          TEXT COLLATE SQLSRV,
    X_SUC_DEFAULT   INTEGER,
    X_ULTIMO_NRO    INTEGER DEFAULT 0,
    X_NRO_DESDE     INTEGER,
    X_NRO_HASTA     INTEGER,
    VenceX          TEXT COLLATE SQLSRV,
    M_SUC_DEFAULT   INTEGER,
    M_ULTIMO_NRO    INTEGER DEFAULT 0,
    M_NRO_DESDE     INTEGER,
    M_NRO_HASTA     INTEGER,
    VenceM          TEXT COLLATE SQLSRV,
    Modificanumeracion      INTEGER,
    Externo                 INTEGER,
    Sistema                 TEXT COLLATE SQLSRV,
    fechahora_modificacion  TEXT COLLATE SQLSRV,
    ES                      TEXT COLLATE SQLSRV CHECK (length(rtrim(ES)) <= 1),
    Signo                   INTEGER,
    UNIQUE (CODIGO, TALONARIO)
);

-- Voucher types as the pick list reads them.
CREATE VIEW VT_TA_Cpte AS
SELECT CODIGO AS Codigo, MIN(Descripcion) AS Descripcion
FROM V_TA_CPTE
GROUP BY CODIGO;

-- Second booklet table, keyed by type, system and booklet (also the pick-list name
-- TA_COMPROBANTES, which the pick list redirects to VT_TA_Cpte).
CREATE TABLE TA_Comprobantes (
    CODIGO          TEXT COLLATE SQLSRV NOT NULL CHECK (length(rtrim(CODIGO)) <= 4),
    SISTEMA         TEXT COLLATE SQLSRV NOT NULL,
    TALONARIO       INTEGER NOT NULL,
    Descripcion     TEXT COLLATE SQLSRV,
    A_SUC_DEFAULT   INTEGER,
    A_ULTIMO_NRO    INTEGER DEFAULT 0,
    A_NRO_DESDE     INTEGER,
    A_NRO_HASTA     INTEGER,
    VenceA          TEXT COLLATE SQLSRV,
    B_SUC_DEFAULT   INTEGER,
    B_ULTIMO_NRO    INTEGER DEFAULT 0,
    B_NRO_DESDE     INTEGER,
    B_NRO_HASTA     INTEGER,
    VenceB          TEXT COLLATE SQLSRV,
    C_SUC_DEFAULT   INTEGER,
    C_ULTIMO_NRO    INTEGER DEFAULT 0,
    C_NRO_DESDE     INTEGER,
    C_NRO_HASTA     INTEGER,
    VenceC          TEXT COLLATE SQLSRV,
    E_SUC_DEFAULT   INTEGER,
    E_ULTIMO_NRO    INTEGER DEFAULT 0,
    E_NRO_DESDE     INTEGER,
    E_NRO_HASTA     INTEGER,
    VenceE          TEXT COLLATE SQLSRV,
    R_SUC_DEFAULT   INTEGER,
    R_ULTIMO_NRO    INTEGER DEFAULT 0,
    R_NRO_DESDE     INTEGER,
    R_NRO_HASTA     INTEGER,
    VenceR          TEXT COLLATE SQLSRV,
    X_SUC_DEFAULT   INTEGER,
    X_ULTIMO_NRO    INTEGER DEFAULT 0,
    X_NRO_DESDE     INTEGER,
    X_NRO_HASTA     INTEGER,
    VenceX          TEXT COLLATE SQLSRV,
    M_SUC_DEFAULT   INTEGER,
    M_ULTIMO_NRO    INTEGER DEFAULT 0,
    M_NRO_DESDE     INTEGER,
    M_NRO_HASTA     INTEGER,
    VenceM          TEXT COLLATE SQLSRV,
    fechahora_modificacion  TEXT COLLATE SQLSRV,
    UNIQUE (CODIGO, SISTEMA, TALONARIO)
);

-- Stock movements, in the column order of the stock posting's INSERT. CuentaCpte, added after them: a purchase's
-- supplier, its key beside TC and IdComprobante (two suppliers' vouchers may share a number); NULL on any other
-- voucher's rows, and on rows stored before it was kept.
CREATE TABLE V_MV_STOCK (
    TC                   TEXT COLLATE SQLSRV NOT NULL CHECK (length(rtrim(TC)) <= 4),
    IdComprobante        TEXT COLLATE SQLSRV NOT NULL CHECK (length(rtrim(IdComprobante)) <= 13),
    IdComplemento        INTEGER,
    Secuencia            INTEGER,
    Fecha                TEXT COLLATE SQLSRV,
    IdCaja               TEXT COLLATE SQLSRV CHECK (length(rtrim(IdCaja)) <= 4),
    IdDeposito           TEXT COLLATE SQLSRV CHECK (length(rtrim(IdDeposito)) <= 4),
    IDDEPOSITO_DESTINO   TEXT COLLATE SQLSRV CHECK (length(rtrim(IDDEPOSITO_DESTINO)) <= 4),
    IdArticulo           TEXT COLLATE SQLSRV CHECK (length(rtrim(IdArticulo)) <= 25),
    Descripcion          TEXT COLLATE SQLSRV,
    NroLote              TEXT COLLATE SQLSRV CHECK (length(rtrim(NroLote)) <= 25),
    ControladoPor        TEXT COLLATE SQLSRV,
    IdOrigen             TEXT COLLATE SQLSRV CHECK (length(rtrim(IdOrigen)) <= 4),
    NroSerie             TEXT COLLATE SQLSRV CHECK (length(rtrim(NroSerie)) <= 25),
    IdUnidad             TEXT COLLATE SQLSRV CHECK (length(rtrim(IdUnidad)) <= 4),
    Cantidad             REAL,
    CantidadUD           REAL,
    IdUnidadBase         TEXT COLLATE SQLSRV CHECK (length(rtrim(IdUnidadBase)) <= 4),
    CuentaProveedor      TEXT COLLATE SQLSRV,
    IdMotivoStock        TEXT COLLATE SQLSRV CHECK (length(rtrim(IdMotivoStock)) <= 4),
    PrecioVenta          NUMERIC,
    Importe_S_Iva        NUMERIC,
    Costo                NUMERIC,
    Impuestos            NUMERIC,
    DtoItem              REAL,
    Tc_Origen            TEXT COLLATE SQLSRV CHECK (length(rtrim(Tc_Origen)) <= 4),
    IdComprobante_Origen TEXT COLLATE SQLSRV CHECK (length(rtrim(IdComprobante_Origen)) <= 13),
    Id_Origen            INTEGER,
    IVARI                REAL,
    IVARNI               REAL,
    IdTecnico            TEXT COLLATE SQLSRV CHECK (length(rtrim(IdTecnico)) <= 4),
    EQUIV_UDBASE         REAL,
    IDINSERT             INTEGER,
    IDRELVANTA           INTEGER,
    Oferta               REAL,
    IdVendedor           TEXT COLLATE SQLSRV,
    Importe_Ud           NUMERIC,
    Ud_Pr                TEXT COLLATE SQLSRV CHECK (length(rtrim(Ud_Pr)) <= 4),
    UNEGOCIO             TEXT COLLATE SQLSRV CHECK (length(rtrim(UNEGOCIO)) <= 4),
    ARTMONEDA            TEXT COLLATE SQLSRV,
    ARTCOTIZACION        REAL,
    EnComodato           INTEGER,
    CuentaCpte           TEXT COLLATE SQLSRV
);
CREATE INDEX IX_V_MV_STOCK_Cpte   ON V_MV_STOCK (TC, IdComprobante);
-- The receipt of an order is read by origin and by its own type: with both in the key the planner seeks it
-- here, where with the origin alone it walks every receipt in number order for the lowest one that matches.
CREATE INDEX IX_V_MV_STOCK_Origen ON V_MV_STOCK (Tc_Origen, IdComprobante_Origen, TC, IdComprobante);
CREATE INDEX IX_V_MV_STOCK_Lote   ON V_MV_STOCK (NroLote);

-- Accounting entry lines.  Two names hold a blank and a hyphen, as the statements write them. CuentaCpte: a
-- purchase's supplier, as on its stock rows; NULL otherwise, and on lines stored before it was kept.
CREATE TABLE MV_ASIENTOS (
    Cuenta              TEXT COLLATE SQLSRV,
    Secuencia           INTEGER,
    Mes_Operativo       INTEGER,
    [Numero Asiento]    INTEGER,
    Fecha               TEXT COLLATE SQLSRV,
    FechaSubDiario      TEXT COLLATE SQLSRV,
    Detalle             TEXT COLLATE SQLSRV,
    TC                  TEXT COLLATE SQLSRV CHECK (length(rtrim(TC)) <= 4),
    SUCURSAL            TEXT COLLATE SQLSRV CHECK (length(rtrim(SUCURSAL)) <= 4),
    NUMERO              TEXT COLLATE SQLSRV,
    LETRA               TEXT COLLATE SQLSRV CHECK (length(rtrim(LETRA)) <= 1),
    PERIODO             INTEGER,
    Tipo_Reg            TEXT COLLATE SQLSRV CHECK (length(rtrim(Tipo_Reg)) <= 4),
    [DEBE-HABER]        TEXT COLLATE SQLSRV CHECK (length(rtrim([DEBE-HABER])) <= 1),
    FechaHora_Grabacion TEXT COLLATE SQLSRV,
    USUARIO_LOGEADO     TEXT COLLATE SQLSRV,
    Importe             NUMERIC,
    Moneda              TEXT COLLATE SQLSRV,
    Cotizacion          REAL,
    CABImporte          REAL,
    CABCuenta           TEXT COLLATE SQLSRV,
    CABNombre           TEXT COLLATE SQLSRV,
    Unegocio            TEXT COLLATE SQLSRV CHECK (length(rtrim(Unegocio)) <= 4),
    IdCajas             TEXT COLLATE SQLSRV CHECK (length(rtrim(IdCajas)) <= 4),
    TC_ORIGEN           TEXT COLLATE SQLSRV CHECK (length(rtrim(TC_ORIGEN)) <= 4),
    CPTE_ORIGEN         TEXT COLLATE SQLSRV CHECK (length(rtrim(CPTE_ORIGEN)) <= 13),
    CuentaCpte          TEXT COLLATE SQLSRV
);
CREATE INDEX IX_MV_ASIENTOS_Cpte    ON MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA);
-- The entry number: the largest of a month, period and record type is read from the index's end.
CREATE INDEX IX_MV_ASIENTOS_Periodo ON MV_ASIENTOS (Mes_Operativo, PERIODO, Tipo_Reg, [Numero Asiento]);

CREATE TABLE MV_VIAJES (
    TC              TEXT COLLATE SQLSRV NOT NULL CHECK (length(rtrim(TC)) <= 4),
    IDCOMPROBANTE   TEXT COLLATE SQLSRV NOT NULL CHECK (length(rtrim(IDCOMPROBANTE)) <= 13)
);
CREATE INDEX IX_MV_VIAJES ON MV_VIAJES (TC, IDCOMPROBANTE);

-- Sub-journals and the sub-journal of each voucher type.
CREATE TABLE MA_SUBDIARIOS (
    CODIGO          TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY CHECK (length(rtrim(CODIGO)) <= 4),
    DESCRIPCION     TEXT COLLATE SQLSRV
);

CREATE TABLE MA_SUBDIARIOSCOMPROBANTES (
    TC              TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY,
    Subdiario       TEXT COLLATE SQLSRV
);

-- Stock by article, deposit, lot, serial and position.
CREATE TABLE STK_SERIES_Y_LOTES (
    IdArticulo      TEXT COLLATE SQLSRV CHECK (length(rtrim(IdArticulo)) <= 25),
    IdDeposito      TEXT COLLATE SQLSRV CHECK (length(rtrim(IdDeposito)) <= 4),
    NroLote         TEXT COLLATE SQLSRV CHECK (length(rtrim(NroLote)) <= 25),
    NroSerie        TEXT COLLATE SQLSRV CHECK (length(rtrim(NroSerie)) <= 25),
    IdPosicion      TEXT COLLATE SQLSRV CHECK (length(rtrim(IdPosicion)) <= 15),
    CANTIDAD        REAL
);
CREATE INDEX IX_STK_SERIES_Y_LOTES ON STK_SERIES_Y_LOTES (IdArticulo, IdDeposito);

-- Components of an article.
CREATE TABLE V_MA_INSUMOS (
    IDARTICULO       TEXT COLLATE SQLSRV NOT NULL CHECK (length(rtrim(IDARTICULO)) <= 25),
    IdArticuloInsumo TEXT COLLATE SQLSRV NOT NULL,
    IdUnidadInsumo   TEXT COLLATE SQLSRV,
    Cantidad         REAL
);
CREATE INDEX IX_V_MA_INSUMOS ON V_MA_INSUMOS (IDARTICULO);

-- Unit equivalences of an article.
CREATE TABLE S_TA_EQUIV (
    IdArticulo      TEXT COLLATE SQLSRV NOT NULL CHECK (length(rtrim(IdArticulo)) <= 25),
    IDUNIDAD        TEXT COLLATE SQLSRV NOT NULL CHECK (length(rtrim(IDUNIDAD)) <= 4),
    IDUNIDAD_EQUIV  TEXT COLLATE SQLSRV NOT NULL CHECK (length(rtrim(IDUNIDAD_EQUIV)) <= 4),
    Coeficiente     REAL,
    UNIQUE (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV)
);

CREATE TABLE STK_SALDOS_UNIDADES (
    IDARTICULO      TEXT COLLATE SQLSRV CHECK (length(rtrim(IDARTICULO)) <= 25),
    EQUIVALENCIA    TEXT COLLATE SQLSRV CHECK (length(rtrim(EQUIVALENCIA)) <= 4),
    IDDEPOSITO      TEXT COLLATE SQLSRV CHECK (length(rtrim(IDDEPOSITO)) <= 4),
    STOCK           REAL
);
CREATE INDEX IX_STK_SALDOS_UNIDADES ON STK_SALDOS_UNIDADES (IDARTICULO, IDDEPOSITO);

CREATE TABLE STK_STOCK_UDKG (
    IDARTICULO      TEXT COLLATE SQLSRV CHECK (length(rtrim(IDARTICULO)) <= 25),
    IDDEPOSITO      TEXT COLLATE SQLSRV CHECK (length(rtrim(IDDEPOSITO)) <= 4),
    CantidadUd      REAL
);
CREATE INDEX IX_STK_STOCK_UDKG ON STK_STOCK_UDKG (IDARTICULO, IDDEPOSITO);

-- Stock balance by storage position, and the positions.
CREATE TABLE AC_SALDOSLAYOUT (
    iddeposito      TEXT COLLATE SQLSRV CHECK (length(rtrim(iddeposito)) <= 4),
    idarticulo      TEXT COLLATE SQLSRV CHECK (length(rtrim(idarticulo)) <= 25),
    idposicion      TEXT COLLATE SQLSRV CHECK (length(rtrim(idposicion)) <= 15),
    nrolote         TEXT COLLATE SQLSRV CHECK (length(rtrim(nrolote)) <= 25),
    idunidadbase    TEXT COLLATE SQLSRV CHECK (length(rtrim(idunidadbase)) <= 4),
    saldo           REAL
);
CREATE INDEX IX_AC_SALDOSLAYOUT ON AC_SALDOSLAYOUT (idarticulo, iddeposito);

CREATE TABLE ma_posiciones (
    iddeposito      TEXT COLLATE SQLSRV NOT NULL CHECK (length(rtrim(iddeposito)) <= 4),
    idposicion      TEXT COLLATE SQLSRV NOT NULL CHECK (length(rtrim(idposicion)) <= 15),
    ordeningreso    INTEGER,
    PRIMARY KEY (iddeposito, idposicion)
);

-- Stock, sale and purchase motives.
CREATE TABLE V_TA_MOTIVOSTOCK (
    IDMOTIVOSTOCK   TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY CHECK (length(rtrim(IDMOTIVOSTOCK)) <= 4),
    CUENTACONTABLE  TEXT COLLATE SQLSRV,
    Descripcion     TEXT COLLATE SQLSRV
);

CREATE TABLE V_TA_MotivoVta (
    IdMotivoVta     TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY CHECK (length(rtrim(IdMotivoVta)) <= 4),
    Descripcion     TEXT COLLATE SQLSRV
);

CREATE TABLE V_TA_Input_Ventas (
    IdMotivoVta      TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY CHECK (length(rtrim(IdMotivoVta)) <= 4),
    COSTO_MERCADERIA TEXT COLLATE SQLSRV
);

CREATE TABLE V_TA_MotivoCpra (
    IDMotivoCpra    TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY CHECK (length(rtrim(IDMotivoCpra)) <= 4),
    DESCRIPCION     TEXT COLLATE SQLSRV
);

-- Voucher headers.  Sales are keyed by (TC, IDCOMPROBANTE, IdComplemento), purchases by
-- (TC, IDCOMPROBANTE, CUENTA).  Both families carry FINALIZADA, and FINALIZADO equal to it,
-- so a statement written with either spelling works on either family.
CREATE TABLE V_MV_CPTE (
    TC                  TEXT COLLATE SQLSRV NOT NULL CHECK (length(rtrim(TC)) <= 4),
    IDCOMPROBANTE       TEXT COLLATE SQLSRV NOT NULL CHECK (length(rtrim(IDCOMPROBANTE)) <= 13),
    IdComplemento       INTEGER NOT NULL DEFAULT 0,
    CUENTA              TEXT COLLATE SQLSRV,
    SUCURSAL            TEXT COLLATE SQLSRV,
    NUMERO              TEXT COLLATE SQLSRV,
    LETRA               TEXT COLLATE SQLSRV,
    ID                  INTEGER,
    Nombre              TEXT COLLATE SQLSRV,
    FECHA               TEXT COLLATE SQLSRV,
    Importe             NUMERIC,
    ANULADA             INTEGER,
    APROBADO            INTEGER,
    FINALIZADA          INTEGER NOT NULL DEFAULT 0,
    FINALIZADO          INTEGER GENERATED ALWAYS AS (FINALIZADA) VIRTUAL,
    OBSERVACIONES       TEXT COLLATE SQLSRV,
    comentarios         TEXT COLLATE SQLSRV,
    FechaPreparacion    TEXT COLLATE SQLSRV,
    IdReparto           INTEGER,
    Cotizacion          NUMERIC NOT NULL DEFAULT 1,
    Condicioniva        TEXT COLLATE SQLSRV,
    EnComodato          INTEGER,
    Garantia            INTEGER,
    FechaRecepcion      TEXT COLLATE SQLSRV,
    TCORIGEN            TEXT COLLATE SQLSRV CHECK (length(rtrim(TCORIGEN)) <= 4),
    COMPROBANTEORIGEN   TEXT COLLATE SQLSRV CHECK (length(rtrim(COMPROBANTEORIGEN)) <= 13),
    COMPLEMENTOORIGEN   INTEGER,
    UNIQUE (TC, IDCOMPROBANTE, IdComplemento)
);
CREATE INDEX IX_V_MV_CPTE_Origen ON V_MV_CPTE (TCORIGEN, COMPROBANTEORIGEN);
CREATE INDEX IX_V_MV_CPTE_Cuenta ON V_MV_CPTE (CUENTA);

CREATE TABLE C_MV_CPTE (
    TC                  TEXT COLLATE SQLSRV NOT NULL CHECK (length(rtrim(TC)) <= 4),
    IDCOMPROBANTE       TEXT COLLATE SQLSRV NOT NULL CHECK (length(rtrim(IDCOMPROBANTE)) <= 13),
    CUENTA              TEXT COLLATE SQLSRV NOT NULL,
    IdComplemento       INTEGER,
    SUCURSAL            TEXT COLLATE SQLSRV CHECK (length(rtrim(SUCURSAL)) <= 4),
    NUMERO              TEXT COLLATE SQLSRV,
    LETRA               TEXT COLLATE SQLSRV CHECK (length(rtrim(LETRA)) <= 1),
    ID                  INTEGER,
    NOMBRE              TEXT COLLATE SQLSRV,
    FECHA               TEXT COLLATE SQLSRV,
    Importe             NUMERIC,
    ANULADA             INTEGER,
    APROBADO            INTEGER,
    FINALIZADA          INTEGER NOT NULL DEFAULT 0,
    FINALIZADO          INTEGER GENERATED ALWAYS AS (FINALIZADA) VIRTUAL,
    OBSERVACIONES       TEXT COLLATE SQLSRV,
    comentarios         TEXT COLLATE SQLSRV,
    FechaPreparacion    TEXT COLLATE SQLSRV,
    IdReparto           INTEGER,
    Cotizacion          NUMERIC NOT NULL DEFAULT 1,
    Condicioniva        TEXT COLLATE SQLSRV,
    EnComodato          INTEGER,
    Garantia            INTEGER,
    FechaRecepcion      TEXT COLLATE SQLSRV,
    TCORIGEN            TEXT COLLATE SQLSRV CHECK (length(rtrim(TCORIGEN)) <= 4),
    COMPROBANTEORIGEN   TEXT COLLATE SQLSRV CHECK (length(rtrim(COMPROBANTEORIGEN)) <= 13),
    COMPLEMENTOORIGEN   INTEGER,
    UNIQUE (TC, IDCOMPROBANTE, CUENTA)
);
CREATE INDEX IX_C_MV_CPTE_Numero ON C_MV_CPTE (TC, SUCURSAL, NUMERO, LETRA);

-- Task lines of a voucher (the caller appends its own condition, ordered by ID).
CREATE TABLE V_MV_CPTETAREAS (
    TC                    TEXT COLLATE SQLSRV NOT NULL,
    IDCOMPROBANTE         TEXT COLLATE SQLSRV NOT NULL,
    IdComplemento         INTEGER,
    CUENTA                TEXT COLLATE SQLSRV,
    ID                    INTEGER,
    IdTarea               TEXT COLLATE SQLSRV,
    Descripcion           TEXT COLLATE SQLSRV,
    Horas                 INTEGER NOT NULL DEFAULT 0,
    ValorHora             NUMERIC,
    valorHora_S_Iva       NUMERIC,
    Total                 NUMERIC,
    descripcionadicional  TEXT COLLATE SQLSRV,
    FechaEstInicio        TEXT COLLATE SQLSRV,
    FechaEstFin           TEXT COLLATE SQLSRV,
    FechaREALInicio       TEXT COLLATE SQLSRV,
    FechaREALFin          TEXT COLLATE SQLSRV,
    IdTecnico             TEXT COLLATE SQLSRV,
    Prioridad             TEXT COLLATE SQLSRV,
    Usuario               TEXT COLLATE SQLSRV,
    FHPRESENTACION        TEXT COLLATE SQLSRV,
    FHEMISION             TEXT COLLATE SQLSRV,
    FhEntrega             TEXT COLLATE SQLSRV,
    NROEXP                TEXT COLLATE SQLSRV
);
CREATE INDEX IX_V_MV_CPTETAREAS ON V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IdComplemento);

CREATE TABLE C_MV_CPTETAREAS (
    TC                    TEXT COLLATE SQLSRV NOT NULL,
    IDCOMPROBANTE         TEXT COLLATE SQLSRV NOT NULL,
    IdComplemento         INTEGER,
    CUENTA                TEXT COLLATE SQLSRV,
    ID                    INTEGER,
    IdTarea               TEXT COLLATE SQLSRV,
    Descripcion           TEXT COLLATE SQLSRV,
    Horas                 INTEGER NOT NULL DEFAULT 0,
    ValorHora             NUMERIC,
    valorHora_S_Iva       NUMERIC,
    Total                 NUMERIC,
    descripcionadicional  TEXT COLLATE SQLSRV,
    FechaEstInicio        TEXT COLLATE SQLSRV,
    FechaEstFin           TEXT COLLATE SQLSRV,
    FechaREALInicio       TEXT COLLATE SQLSRV,
    FechaREALFin          TEXT COLLATE SQLSRV,
    IdTecnico             TEXT COLLATE SQLSRV,
    Prioridad             TEXT COLLATE SQLSRV,
    Usuario               TEXT COLLATE SQLSRV,
    FHPRESENTACION        TEXT COLLATE SQLSRV,
    FHEMISION             TEXT COLLATE SQLSRV,
    FhEntrega             TEXT COLLATE SQLSRV,
    NROEXP                TEXT COLLATE SQLSRV
);
CREATE INDEX IX_C_MV_CPTETAREAS ON C_MV_CPTETAREAS (TC, IDCOMPROBANTE, CUENTA);

-- Article lines of a voucher.
CREATE TABLE V_MV_CPTEINSUMOS (
    TC                  TEXT COLLATE SQLSRV NOT NULL,
    IDCOMPROBANTE       TEXT COLLATE SQLSRV NOT NULL,
    IdComplemento       INTEGER,
    CUENTA              TEXT COLLATE SQLSRV,
    ID                  INTEGER,
    PALLETS             INTEGER,
    Secuencia           INTEGER,
    IdArticulo          TEXT COLLATE SQLSRV CHECK (length(rtrim(IdArticulo)) <= 25),
    Descripcion         TEXT COLLATE SQLSRV,
    Cantidad            REAL,
    Cantidadpreparada   REAL,
    IdUnidad            TEXT COLLATE SQLSRV,
    IdUnidadBase        TEXT COLLATE SQLSRV,
    CantidadUd          REAL,
    Equiv_UDBase        REAL,
    Presentacion        TEXT COLLATE SQLSRV,
    Importe             NUMERIC,
    Importe_S_IVA       NUMERIC,
    Costo               NUMERIC,
    Impuestos           NUMERIC,
    iTC                 NUMERIC,
    Total               NUMERIC,
    TotalFinal          NUMERIC,
    Importe_Ud          NUMERIC,
    Precio_Lista        NUMERIC,
    Exento              INTEGER,
    PorcDto             REAL,
    IdLista             TEXT COLLATE SQLSRV,
    IdDeposito          TEXT COLLATE SQLSRV,
    AlicIVA             TEXT COLLATE SQLSRV,
    Nro_Lote            TEXT COLLATE SQLSRV,
    Nro_Serie           TEXT COLLATE SQLSRV,
    ControladoPor       TEXT COLLATE SQLSRV,
    IdOrigen            TEXT COLLATE SQLSRV,
    CodigoArtProveedor  TEXT COLLATE SQLSRV,
    ESPESOR             REAL,
    Ancho               REAL,
    Ud_Pr               TEXT COLLATE SQLSRV
);
CREATE INDEX IX_V_MV_CPTEINSUMOS ON V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IdComplemento);

CREATE TABLE C_MV_CPTEINSUMOS (
    TC                  TEXT COLLATE SQLSRV NOT NULL,
    IDCOMPROBANTE       TEXT COLLATE SQLSRV NOT NULL,
    IdComplemento       INTEGER,
    CUENTA              TEXT COLLATE SQLSRV,
    ID                  INTEGER,
    PALLETS             INTEGER,
    Secuencia           INTEGER,
    IdArticulo          TEXT COLLATE SQLSRV CHECK (length(rtrim(IdArticulo)) <= 25),
    Descripcion         TEXT COLLATE SQLSRV,
    Cantidad            REAL,
    Cantidadpreparada   REAL,
    IdUnidad            TEXT COLLATE SQLSRV,
    IdUnidadBase        TEXT COLLATE SQLSRV,
    CantidadUd          REAL,
    Equiv_UDBase        REAL,
    Presentacion        TEXT COLLATE SQLSRV,
    Importe             NUMERIC,
    Importe_S_IVA       NUMERIC,
    Costo               NUMERIC,
    Impuestos           NUMERIC,
    iTC                 NUMERIC,
    Total               NUMERIC,
    TotalFinal          NUMERIC,
    Importe_Ud          NUMERIC,
    Precio_Lista        NUMERIC,
    Exento              INTEGER,
    PorcDto             REAL,
    IdLista             TEXT COLLATE SQLSRV,
    IdDeposito          TEXT COLLATE SQLSRV,
    AlicIVA             TEXT COLLATE SQLSRV,
    Nro_Lote            TEXT COLLATE SQLSRV,
    Nro_Serie           TEXT COLLATE SQLSRV,
    ControladoPor       TEXT COLLATE SQLSRV,
    IdOrigen            TEXT COLLATE SQLSRV,
    CodigoArtProveedor  TEXT COLLATE SQLSRV,
    ESPESOR             REAL,
    Ancho               REAL,
    Ud_Pr               TEXT COLLATE SQLSRV
);
CREATE INDEX IX_C_MV_CPTEINSUMOS ON C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, CUENTA);

-- Observations of a voucher.
CREATE TABLE V_MV_CPTE_Observ (
    TC              TEXT COLLATE SQLSRV NOT NULL,
    IDCOMPROBANTE   TEXT COLLATE SQLSRV NOT NULL,
    IdComplemento   INTEGER,
    CUENTA          TEXT COLLATE SQLSRV,
    ID              INTEGER,
    TIPO_OBS        TEXT COLLATE SQLSRV,
    Observacion     TEXT COLLATE SQLSRV,
    Importe         NUMERIC,
    Importe_S_IVA   NUMERIC
);
CREATE INDEX IX_V_MV_CPTE_Observ ON V_MV_CPTE_Observ (TC, IDCOMPROBANTE, IdComplemento);

CREATE TABLE C_MV_CPTE_Observ (
    TC              TEXT COLLATE SQLSRV NOT NULL,
    IDCOMPROBANTE   TEXT COLLATE SQLSRV NOT NULL,
    IdComplemento   INTEGER,
    CUENTA          TEXT COLLATE SQLSRV,
    ID              INTEGER,
    TIPO_OBS        TEXT COLLATE SQLSRV,
    Observacion     TEXT COLLATE SQLSRV,
    Importe         NUMERIC,
    Importe_S_IVA   NUMERIC
);
CREATE INDEX IX_C_MV_CPTE_Observ ON C_MV_CPTE_Observ (TC, IDCOMPROBANTE, CUENTA);

-- Printed lines per page of a voucher type and letter (the lowest ID counts).
CREATE TABLE TA_CONFIG_IMP_CPTE (
    ID              INTEGER PRIMARY KEY,
    TC              TEXT COLLATE SQLSRV,
    LETRA           TEXT COLLATE SQLSRV,
    CANTLINEAS      INTEGER
);

-- Quantity views of the voucher loading (plain tables here).
CREATE TABLE VT_V_MV_CPTEINSUMOS_CONS2 (
    TC              TEXT COLLATE SQLSRV,
    IDCOMPROBANTE   TEXT COLLATE SQLSRV,
    IDARTICULO      TEXT COLLATE SQLSRV,
    Cantidad        REAL
);

CREATE TABLE VT_V_MV_Stock_Cons (
    TC              TEXT COLLATE SQLSRV,
    IDCOMPROBANTE   TEXT COLLATE SQLSRV,
    IDARTICULO      TEXT COLLATE SQLSRV,
    CANTIDAD        REAL
);

CREATE TABLE VT_V_MV_INSUMOS_APLICACION (
    TCO_ORIGEN          TEXT COLLATE SQLSRV,
    IDCOMPROBANTEORIGEN TEXT COLLATE SQLSRV,
    IDARTICULO          TEXT COLLATE SQLSRV,
    CantidadAplicada    REAL
);

-- Audit rows of voucher actions, the INSERT names nine columns, the rest take defaults.
CREATE TABLE V_MV_CPTEACCIONES (
    ID              INTEGER PRIMARY KEY AUTOINCREMENT,
    TC              TEXT COLLATE SQLSRV,
    IdComprobante   TEXT COLLATE SQLSRV,
    IdComplemento   INTEGER,
    Tipo_accion     TEXT COLLATE SQLSRV CHECK (length(rtrim(Tipo_accion)) <= 1),
    FECHAHORA       TEXT COLLATE SQLSRV,
    Usuario         TEXT COLLATE SQLSRV,
    PC              TEXT COLLATE SQLSRV,
    SYSTEMUSER      TEXT COLLATE SQLSRV,
    NUMEROASIENTO   NUMERIC
);

CREATE TABLE V_MV_CargosAplicados (
    CUENTA          TEXT COLLATE SQLSRV,
    SALDO           NUMERIC
);

-- Lookup sources of the voucher lookup dialog (views on the server, plain tables here).
CREATE TABLE C_RemitosPendientes (
    CUENTA          TEXT COLLATE SQLSRV,
    ANULADA         INTEGER,
    Nombre          TEXT COLLATE SQLSRV,
    TC              TEXT COLLATE SQLSRV,
    IDCOMPROBANTE   TEXT COLLATE SQLSRV,
    ID              INTEGER,
    FECHA           TEXT COLLATE SQLSRV,
    Importe         NUMERIC
);

CREATE TABLE V_RemitosPendientes (
    CUENTA          TEXT COLLATE SQLSRV,
    ANULADA         INTEGER,
    Nombre          TEXT COLLATE SQLSRV,
    APROBADO        INTEGER,
    TC              TEXT COLLATE SQLSRV,
    IDCOMPROBANTE   TEXT COLLATE SQLSRV,
    ID              INTEGER,
    FECHA           TEXT COLLATE SQLSRV,
    Importe         NUMERIC
);

CREATE TABLE V_MV_CPTETERCEROS (
    ID              INTEGER,
    TC              TEXT COLLATE SQLSRV,
    Fecha           TEXT COLLATE SQLSRV,
    IdComprobante   TEXT COLLATE SQLSRV,
    IdComplemento   INTEGER,
    FECHAENVIADO    TEXT COLLATE SQLSRV,
    FECHARECIBIDO   TEXT COLLATE SQLSRV
);

CREATE TABLE V_OT_Pendientes (
    CUENTA          TEXT COLLATE SQLSRV,
    ANULADA         INTEGER,
    Nombre          TEXT COLLATE SQLSRV,
    APROBADO        INTEGER,
    TC              TEXT COLLATE SQLSRV,
    IDCOMPROBANTE   TEXT COLLATE SQLSRV,
    IDCOMPlemento   INTEGER,
    ID              INTEGER,
    FECHA           TEXT COLLATE SQLSRV,
    Importe         NUMERIC
);

CREATE TABLE V_PR_PENDIENTES (
    CUENTA          TEXT COLLATE SQLSRV,
    ANULADA         INTEGER,
    Nombre          TEXT COLLATE SQLSRV,
    APROBADO        INTEGER,
    TC              TEXT COLLATE SQLSRV,
    IDCOMPROBANTE   TEXT COLLATE SQLSRV,
    ID              INTEGER,
    FECHA           TEXT COLLATE SQLSRV,
    Importe         NUMERIC,
    comentarios     TEXT COLLATE SQLSRV
);

-- Payments and totals.
CREATE TABLE MA_CUENTASADIC (
    Codigo          TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY,
    IVA             TEXT COLLATE SQLSRV
);

-- Banks, the code fills four characters ("0007"), so the trimmed lookups and the right-aligned
-- codes of the checkbooks and cheques agree.
CREATE TABLE V_TA_BANCOS (
    IDBANCO         TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY CHECK (length(rtrim(IDBANCO)) <= 4),
    DESCRIPCION     TEXT COLLATE SQLSRV
);

CREATE TABLE V_TA_CTRL_CHEQUERAS (
    ID                  INTEGER PRIMARY KEY,
    IdBanco             TEXT COLLATE SQLSRV NOT NULL CHECK (length(rtrim(IdBanco)) <= 4),
    Serie               TEXT COLLATE SQLSRV,
    Numero_Desde        INTEGER,
    Numero_Hasta        INTEGER,
    CuentaBanco         TEXT COLLATE SQLSRV,
    CuentaBancoDiferido TEXT COLLATE SQLSRV
);
CREATE INDEX IX_V_TA_CTRL_CHEQUERAS_Banco   ON V_TA_CTRL_CHEQUERAS (IdBanco, Serie);
CREATE INDEX IX_V_TA_CTRL_CHEQUERAS_Cuenta  ON V_TA_CTRL_CHEQUERAS (CuentaBanco);
CREATE INDEX IX_V_TA_CTRL_CHEQUERAS_Diferid ON V_TA_CTRL_CHEQUERAS (CuentaBancoDiferido);

CREATE TABLE V_ChequesFirmados (
    CUENTA                  TEXT COLLATE SQLSRV,
    NroComprobanteBancario  TEXT COLLATE SQLSRV
);
CREATE INDEX IX_V_ChequesFirmados ON V_ChequesFirmados (CUENTA, NroComprobanteBancario);

CREATE TABLE V_ChequesEnCartera (
    ID                      INTEGER PRIMARY KEY,
    IdBanco                 TEXT COLLATE SQLSRV CHECK (length(rtrim(IdBanco)) <= 4),
    NroComprobanteBancario  TEXT COLLATE SQLSRV,
    Importe                 NUMERIC,
    Vencimiento             TEXT COLLATE SQLSRV,
    Clearing                INTEGER,
    Cuenta                  TEXT COLLATE SQLSRV,
    CuentaOrigen            TEXT COLLATE SQLSRV,
    ChPropio                INTEGER
);
CREATE INDEX IX_V_ChequesEnCartera ON V_ChequesEnCartera (IdBanco, NroComprobanteBancario);

-- Perceptions (VAT and gross income).
CREATE TABLE V_TA_PERCEPCION (
    IdPercepcion        TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY CHECK (length(rtrim(IdPercepcion)) <= 4),
    DESCRIPCION         TEXT COLLATE SQLSRV,
    Percepcion          REAL,
    MinimoNoImponible   NUMERIC
);

CREATE TABLE C_PROVEEDORES_CCOMPRA (
    IDPROVEEDOR     TEXT COLLATE SQLSRV NOT NULL,
    IDCOND_CPRA_VTA TEXT COLLATE SQLSRV NOT NULL CHECK (length(rtrim(IDCOND_CPRA_VTA)) <= 4),
    PorDto1         REAL,
    PorDto2         REAL,
    PorDto3         REAL,
    PorDto4         REAL,
    PorDto5         REAL,
    UNIQUE (IDPROVEEDOR, IDCOND_CPRA_VTA)
);

-- Task master (not the grants table TA_TAREAS).
CREATE TABLE V_TA_TAREAS (
    IDTAREA         TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY CHECK (length(rtrim(IDTAREA)) <= 4),
    Descripcion     TEXT COLLATE SQLSRV,
    Exento          INTEGER NOT NULL DEFAULT 0
);

-- Tables named only by the pick-list naming rules: key and description columns as the rules
-- derive them.  No path of the program reads them.
CREATE TABLE V_TA_RETENCIONES      (IDRETENCION TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY, DESCRIPCION TEXT COLLATE SQLSRV);
CREATE TABLE V_ta_PoliticaPrecios  (codigo TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY, Descripcion TEXT COLLATE SQLSRV);
CREATE TABLE V_TA_CATEGORIAARTICULO (idcategoria TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY, DESCRIPCION TEXT COLLATE SQLSRV);
CREATE TABLE V_TA_CPRA_VTA         (IDCOND_CPRA_VTA TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY, DESCRIPCION TEXT COLLATE SQLSRV);
CREATE TABLE V_TA_CATEGORIA        (IDCATEGORIA TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY, DESCRIPCION TEXT COLLATE SQLSRV);
CREATE TABLE V_TA_DESTINO          (IDDESTINO TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY, DESCRIPCION TEXT COLLATE SQLSRV);
CREATE TABLE V_TA_ORIGEN           (IDORIGEN TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY, DESCRIPCION TEXT COLLATE SQLSRV);
CREATE TABLE TA_Categoria          (IDCategoria TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY, DESCRIPCION TEXT COLLATE SQLSRV);
CREATE TABLE TA_Deposito           (IDDeposito TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY, DESCRIPCION TEXT COLLATE SQLSRV);
CREATE TABLE TA_MotivoStock        (IDMotivoStock TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY, DESCRIPCION TEXT COLLATE SQLSRV);
CREATE TABLE TA_TipoArticulo       (IDTIPO TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY, DESCRIPCION TEXT COLLATE SQLSRV);
CREATE TABLE TA_Rubros             (IDRubro TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY, DESCRIPCION TEXT COLLATE SQLSRV);
CREATE TABLE TA_Cpte               (CODIGO TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY, DESCRIPCION TEXT COLLATE SQLSRV);
CREATE TABLE V_MV_COTIZAR          (IDARTICULO TEXT COLLATE SQLSRV NOT NULL, COT_OBSERVACIONES TEXT COLLATE SQLSRV);
CREATE TABLE MA_ARTICULOS          (IDARTICULO TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY, DESCRIPCION TEXT COLLATE SQLSRV);
CREATE TABLE MA_MODELOS            (NOMBRE TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY);
CREATE TABLE MA_CHOFERES           (CODIGO TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY, APELLIDO TEXT COLLATE SQLSRV, NOMBRES TEXT COLLATE SQLSRV);
CREATE TABLE MA_DESTINATARIOS      (CODIGO TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY, NOMBRE TEXT COLLATE SQLSRV);
CREATE TABLE MA_VEHICULOS          (PATENTE TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY, MODELO TEXT COLLATE SQLSRV);
CREATE TABLE MV_EJERCICIOS         (PERIODO TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY, DESCRIPCION TEXT COLLATE SQLSRV);
CREATE TABLE P_MA_Clientes         (IDCLIENTE TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY, RAZON_SOCIAL TEXT COLLATE SQLSRV);
CREATE TABLE P_SINDICATOS          (IdSindicato TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY, Descripcion TEXT COLLATE SQLSRV);
CREATE TABLE P_TA_Funciones        (IDFunciones TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY, DESCRIPCION TEXT COLLATE SQLSRV);
CREATE TABLE P_MA_Empresas         (IDEmpresa TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY, NombreEmpresa TEXT COLLATE SQLSRV);
CREATE TABLE P_TA_NIVELESTUDIO     (IDNIVELESTUDIO TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY, Descripcion TEXT COLLATE SQLSRV);
CREATE TABLE P_TA_CONOCIMIENTOS    (IDCONOCIMIENTO TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY, Descripcion TEXT COLLATE SQLSRV);
CREATE TABLE P_TA_Categorizacion   (IDCategorizacion TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY, Descripcion TEXT COLLATE SQLSRV);
CREATE TABLE P_TA_CentroMedico     (IDCentroMedico TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY, Descripcion TEXT COLLATE SQLSRV);
CREATE TABLE P_TA_FormasDePago     (IDFormasDePago TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY, Descripcion TEXT COLLATE SQLSRV);
CREATE TABLE P_TA_ZONARESIDENCIA   (IDZONARESIDENCIA TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY, Descripcion TEXT COLLATE SQLSRV);
CREATE TABLE P_TA_ObraSocial       (IDObraSocial TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY, Descripcion TEXT COLLATE SQLSRV);
CREATE TABLE P_TA_MotivoEgreso     (IDMotivoEgreso TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY, Descripcion TEXT COLLATE SQLSRV);
CREATE TABLE P_TA_Grupos           (IDGrupo TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY, Descripcion TEXT COLLATE SQLSRV);
CREATE TABLE P_TA_EstadoBusqueda   (IDEstadoBusqueda TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY, Descripcion TEXT COLLATE SQLSRV);
CREATE TABLE P_TA_Areas            (IDAreas TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY, Descripcion TEXT COLLATE SQLSRV);
CREATE TABLE P_TA_IDIOMAS          (IDIDIOMA TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY, Descripcion TEXT COLLATE SQLSRV);
CREATE TABLE P_TA_TITULOs          (IDTITULO TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY, Descripcion TEXT COLLATE SQLSRV);
CREATE TABLE P_TA_ESTADOPOSTULANTE (IDESTADOPOSTULANTE TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY, Descripcion TEXT COLLATE SQLSRV);
CREATE TABLE P_TA_Parentesco       (IDParentesco TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY, Descripcion TEXT COLLATE SQLSRV);
CREATE TABLE P_TA_EstadoCivil      (IDEstadoCivil TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY, Descripcion TEXT COLLATE SQLSRV);
