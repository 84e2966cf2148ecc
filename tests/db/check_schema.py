#!/usr/bin/env python3
"""Builds the company database from db/schema.sql + db/demo.sql (and the statistics database
from db/estadisticas.sql) the way the program does, and checks what the program relies on:
tables and demo rows, keys that must refuse duplicates, numeric affinity, collation, widths,
and the survey's own statements (in their SQLite form) against the demo data.

Usage: check_schema.py [repository root]      exit status 0 when every check passes.
"""

import datetime
import os
import re
import sqlite3
import sys
import unittest

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 and not sys.argv[1].startswith("-")
                       else os.path.join(os.path.dirname(__file__), "..", ".."))
DB_DIR = os.path.join(ROOT, "db")


# --- the functions the program registers on every SQLite connection -------------------------

def sqlsrv(a, b):
    """Case ignored over Unicode, trailing blanks ignored, leading blanks significant."""
    a = a.rstrip(" ").casefold()
    b = b.rstrip(" ").casefold()
    return (a > b) - (a < b)


def _like_regex(pattern, escape=None):
    out, i = [], 0
    while i < len(pattern):
        c = pattern[i]
        if escape is not None and c == escape and i + 1 < len(pattern):
            out.append(re.escape(pattern[i + 1]))
            i += 2
            continue
        out.append(".*" if c == "%" else "." if c == "_" else re.escape(c))
        i += 1
    return re.compile("".join(out), re.DOTALL)


def like(pattern, value, escape=None):
    if pattern is None or value is None:
        return None
    rx = _like_regex(str(pattern).casefold(), escape)
    return 1 if rx.fullmatch(str(value).casefold()) else 0


def getdate():
    return datetime.datetime.now().strftime("%Y-%m-%d %H:%M:%S")


def sql_len(value):
    return None if value is None else len(str(value).rstrip(" "))


def connect(path=":memory:"):
    con = sqlite3.connect(path)
    con.create_collation("SQLSRV", sqlsrv)
    con.create_function("like", 2, like)
    con.create_function("like", 3, like)
    con.create_function("getdate", 0, getdate)
    con.create_function("len", 1, sql_len)
    con.execute("PRAGMA foreign_keys = ON")
    return con


def read(name):
    with open(os.path.join(DB_DIR, name), encoding="utf-8") as f:
        return f.read()


def build_company():
    con = connect()
    con.executescript(read("schema.sql"))
    con.executescript(read("demo.sql"))
    return con


def build_statistics():
    con = connect()
    con.executescript(read("estadisticas.sql"))
    return con


def A(code, width=25):
    """Utilidades.AlinearCodigo: trimmed, right-aligned with blanks."""
    return code.strip().rjust(width)


def last_month_text(today=None):
    today = today or datetime.date.today()
    d = today.replace(day=1) - datetime.timedelta(days=1)
    return "%d/%d" % (d.month, d.year)


def split_top_level(text):
    """Splits a column list at commas outside parentheses."""
    parts, depth, cur = [], 0, []
    for ch in text:
        if ch == "(":
            depth += 1
        elif ch == ")":
            depth -= 1
        if ch == "," and depth == 0:
            parts.append("".join(cur))
            cur = []
        else:
            cur.append(ch)
    parts.append("".join(cur))
    return [p.strip() for p in parts if p.strip()]


# --- checks -----------------------------------------------------------------------------------

class SchemaShape(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.con = build_company()

    def names(self):
        return [r[0] for r in self.con.execute(
            "SELECT name FROM sqlite_master WHERE type IN ('table','view') AND name NOT LIKE 'sqlite%'")]

    def test_every_table_the_survey_reads_exists(self):
        have = {n.casefold() for n in self.names()}
        needed = """TA_CONFIGURACION TA_TAREAS TA_MENU Control_Acceso AUX_ERR ta_usuarios V_TA_Cajas
            ta_cotizacion TA_MONEDAS TA_CONFIG_FORM V_MV_RELVANTA V_MV_CTROL_CPTE V_MA_PRECIOSCAB
            V_MA_PRECIOS VT_MA_PRECIOS_ARTICULOS V_MA_ARTICULOS V_TA_TipoArticulo V_TA_RUBROS
            V_TA_FAMILIAS VT_PROVEEDORES V_MV_INSERT ac_ventasmes V_TA_DEPOSITO V_TA_UNIDAD
            V_TA_UnidadNegocio MA_CUENTAS VT_CLIENTES MA_CONTACTOS V_TA_VENDEDORES V_TA_TECNICOS
            V_MA_MANTENIMIENTOS V_TA_Tareas V_TA_CPTE VT_TA_Cpte TA_Comprobantes V_MV_STOCK
            MV_ASIENTOS V_MV_CPTE C_MV_CPTE V_MV_CPTEINSUMOS C_MV_CPTEINSUMOS V_MV_CPTEACCIONES
            V_TA_BANCOS V_TA_PERCEPCION V_TA_MOTIVOSTOCK STK_SERIES_Y_LOTES""".split()
        missing = [n for n in needed if n.casefold() not in have]
        self.assertEqual(missing, [])

    def test_no_two_names_differ_only_in_case(self):
        folded = [n.casefold() for n in self.names()]
        self.assertEqual(len(folded), len(set(folded)))

    def test_written_v_names_are_plain_tables(self):
        for name in ["V_MV_RELVANTA", "V_MV_CTROL_CPTE", "V_MA_PRECIOS", "V_TA_Cajas",
                     "Control_Acceso", "AUX_ERR", "TA_CONFIG_FORM", "V_MV_STOCK", "MV_ASIENTOS",
                     "V_TA_CPTE", "TA_Comprobantes", "V_MV_CPTEACCIONES", "C_MV_CPTE"]:
            kind = self.con.execute("SELECT type FROM sqlite_master WHERE name = ? COLLATE NOCASE",
                                    (name,)).fetchone()
            self.assertEqual(kind, ("table",), name)

    def test_every_text_column_declares_sqlsrv(self):
        bad = []
        for name, sql in self.con.execute(
                "SELECT name, sql FROM sqlite_master WHERE type = 'table' AND sql IS NOT NULL"):
            body = sql[sql.index("(") + 1: sql.rindex(")")]
            for col in split_top_level(body):
                head = col.split()[0].upper()
                if head in ("PRIMARY", "UNIQUE", "CHECK", "FOREIGN", "CONSTRAINT"):
                    continue
                if re.search(r"\bTEXT\b", col, re.I) and "COLLATE SQLSRV" not in col:
                    bad.append("%s.%s" % (name, col.split()[0]))
        self.assertEqual(bad, [])

    def test_survey_tables_hold_demo_rows(self):
        for table, at_least in [("TA_CONFIGURACION", 60), ("TA_TAREAS", 2), ("TA_MENU", 2),
                                ("ta_usuarios", 2), ("V_TA_Cajas", 1), ("ta_cotizacion", 100),
                                ("TA_MONEDAS", 5), ("V_MA_PRECIOSCAB", 6), ("V_MA_PRECIOS", 1000),
                                ("VT_MA_PRECIOS_ARTICULOS", 1000), ("V_MA_ARTICULOS", 300),
                                ("V_TA_TipoArticulo", 10), ("V_TA_RUBROS", 8), ("V_TA_FAMILIAS", 10),
                                ("VT_PROVEEDORES", 5), ("V_MV_INSERT", 5), ("ac_ventasmes", 500),
                                ("V_TA_DEPOSITO", 5), ("V_TA_UNIDAD", 4), ("V_MV_RELVANTA", 20),
                                ("V_MV_CTROL_CPTE", 2), ("MA_CUENTAS", 10), ("V_TA_BANCOS", 2)]:
            count = self.con.execute("SELECT COUNT(*) FROM " + table).fetchone()[0]
            self.assertGreaterEqual(count, at_least, table)


class KeysRefuseDuplicates(unittest.TestCase):
    def setUp(self):
        self.con = build_company()

    def refused(self, sql, params=()):
        with self.assertRaises(sqlite3.IntegrityError, msg=sql):
            self.con.execute(sql, params)

    def test_reservation_is_unique_on_type_branch_number_letter(self):
        ins = "INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA, USUARIO) VALUES (?,?,?,?,?)"
        self.con.execute(ins, ("FRRV", "0001", "00000003", "X", "PC1|demo"))
        for row in [("FRRV", "0001", "00000003", "X", "PC2|vendedor"),
                    ("frrv", "0001", "00000003", "x", None),        # case ignored
                    ("FRRV", "0001", "00000003 ", "X", None)]:      # trailing blank ignored
            self.refused(ins, row)
        # another letter of the same number is another reservation (booklets number per letter)
        self.con.execute(ins, ("FRRV", "0001", "00000003", "A", None))

    def test_configuration_key_is_unique_without_regard_to_case(self):
        self.refused("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('clasepreciorelvanta ', '4')")
        row = self.con.execute("SELECT VALOR FROM ta_configuracion WHERE CLAVE = 'ClasePrecioRelvanta'").fetchone()
        self.assertEqual(row, ("3",))

    def test_price_row_is_unique_per_list_article_and_type(self):
        art = A("1001")
        self.refused("INSERT INTO V_MA_PRECIOS (IDLISTA, IDARTICULO) VALUES ('0001', ?)", (art,))
        # the same list code and article as a provider row is another row
        self.con.execute("INSERT INTO V_MA_PRECIOS (IDLISTA, IDARTICULO, TIPOLISTA) VALUES ('0001', ?, 'C')", (art,))

    def test_cash_box_key_keeps_leading_blanks(self):
        self.refused("INSERT INTO V_TA_Cajas (IDCAJAS, DESCRIPCION) VALUES ('   1', 'CAJA 1')")
        self.refused("INSERT INTO V_TA_Cajas (IDCAJAS, DESCRIPCION) VALUES ('   1  ', 'CAJA 1')")
        self.con.execute("INSERT INTO V_TA_Cajas (IDCAJAS, DESCRIPCION) VALUES ('   7', 'CAJA 7')")

    def test_one_exchange_rate_row_per_date(self):
        self.refused("INSERT INTO ta_cotizacion (fecha_hora, Moneda2) VALUES (date('now','localtime'), 1)")

    def test_grant_rows_are_unique(self):
        self.refused("INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('DEMO', '0310')")

    def test_stored_column_choice_is_unique_per_program_user_grid(self):
        ins = ("INSERT INTO TA_CONFIG_FORM (FORMULARIO, USUARIO, TIPOOBJETO, NOMBRE, PROPIEDAD, DATAFIELD, VALOR)"
               " VALUES ('relvanta', 'demo', '@QvDbGrid', '@QVDBGRID', 'CamposSel', '@QvDbGrid', ?)")
        self.con.execute(ins, ("IdArticulo|Precio",))
        self.refused(ins, ("Precio",))

    def test_booklet_is_unique_per_type_and_number(self):
        self.refused("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO) VALUES ('  fc', 1)")

    def test_relvanta_row_ids_are_never_reused(self):
        cur = self.con.execute("INSERT INTO V_MV_RELVANTA (IdArticulo, IdRelvanta, Finalizado) "
                               "VALUES (?, '3', '0') RETURNING ID", (A("1001"),))
        first = cur.fetchone()[0]
        cur.close()
        self.con.execute("DELETE FROM V_MV_RELVANTA WHERE ID = ?", (first,))
        cur = self.con.execute("INSERT INTO V_MV_RELVANTA (IdArticulo, IdRelvanta, Finalizado) "
                               "VALUES (?, 3, 0) RETURNING ID", (A("1002"),))
        second = cur.fetchone()[0]
        cur.close()
        self.assertGreater(second, first)
        self.assertNotEqual(first, 0)

    def test_access_log_key_comes_back_from_the_insert(self):
        cur = self.con.execute("INSERT INTO Control_Acceso (Maquina, Usuario, Formulario, Tarea, Ingreso, NombreUsuario)"
                               " VALUES ('PC1', 'DEMO', 'RELVANTA', 'CARGA DE RELVANTA', '2025-03-15 10:30:00', 'demo')"
                               " RETURNING ID")
        rid = cur.fetchone()[0]
        cur.close()
        n = self.con.execute("UPDATE CONTROL_ACCESO  SET EGRESO = '2025-03-15 11:00:00' WHERE EGRESO IS NULL AND  ID = ?",
                             (rid,)).rowcount
        self.assertEqual(n, 1)


class ValuesAndAffinity(unittest.TestCase):
    def setUp(self):
        self.con = build_company()

    def test_quoted_numbers_become_numbers(self):
        self.con.execute("INSERT INTO V_MV_RELVANTA (IdArticulo, Precio, Relvanta1, IdRelvanta, Finalizado)"
                         " VALUES (?, '1250.50', '0', '12', '1')", (A("1001"),))
        row = self.con.execute("SELECT typeof(IdRelvanta), typeof(Finalizado), typeof(Precio) "
                               "FROM V_MV_RELVANTA WHERE IdRelvanta = '12'").fetchone()
        self.assertEqual(row, ("integer", "integer", "real"))
        self.con.execute("UPDATE v_ma_Precios SET Precio3 = 99, IdRelvanta = '12' WHERE idlista = '0001' AND idarticulo = ?",
                         (A("1001"),))
        self.assertEqual(self.con.execute("SELECT typeof(IdRelvanta) FROM V_MA_PRECIOS WHERE IdRelvanta = 12").fetchone(),
                         ("integer",))

    def test_over_long_codes_are_refused_trailing_blanks_are_not(self):
        with self.assertRaises(sqlite3.IntegrityError):
            self.con.execute("INSERT INTO V_MV_RELVANTA (IdArticulo) VALUES (?)", ("X" * 26,))
        with self.assertRaises(sqlite3.IntegrityError):
            self.con.execute("INSERT INTO V_MV_RELVANTA (Comentario) VALUES (?)", ("c" * 51,))
        self.con.execute("INSERT INTO V_MV_RELVANTA (IdArticulo) VALUES (?)", (A("1001") + "   ",))

    def test_group_code_with_trailing_blanks_finds_its_lists(self):
        rows = self.con.execute("SELECT IdLista FROM V_MA_PRECIOSCAB WHERE GRUPO = 'mayorista ' ORDER BY IdLista").fetchall()
        self.assertEqual(rows, [("0003",), ("0004",)])

    def test_inserted_price_row_defaults_to_a_sale_list(self):
        self.con.execute("INSERT INTO v_ma_Precios (IDLISTA,NOMBRE,IDARTICULO,DESCRIPCIONARTICULO,Precio3,IdRelvanta)"
                         " VALUES ('0001', 'LISTA GENERAL MINORISTA', ?, 'ARTICULO NUEVO', 120.5, '7')", (A("77"),))
        row = self.con.execute("SELECT TIPOLISTA, PRECIO3 FROM VT_MA_PRECIOS_ARTICULOS "
                               "WHERE IDARTICULO = ? AND IDLISTA = '0001' AND TIPOLISTA = 'V'", (A("77"),)).fetchone()
        self.assertEqual(row, ("V", 120.5))

    def test_finalizing_upsert_uses_the_price_key(self):
        art = A("1001")
        sql = ("INSERT INTO v_ma_Precios (IDLISTA,NOMBRE,IDARTICULO,DESCRIPCIONARTICULO,Precio3,IdRelvanta)"
               " VALUES ('0001','LISTA GENERAL MINORISTA',?,'X',?,'5')"
               " ON CONFLICT(IDLISTA, IDARTICULO, TIPOLISTA) DO UPDATE SET Precio3 = excluded.Precio3,"
               " IdRelvanta = excluded.IdRelvanta")
        self.con.execute(sql, (art, 111))
        row = self.con.execute("SELECT COUNT(*), MAX(Precio3), MAX(IdRelvanta) FROM V_MA_PRECIOS "
                               "WHERE IDLISTA = '0001' AND IDARTICULO = ?", (art,)).fetchone()
        self.assertEqual(row, (1, 111, 5))

    def test_view_reads_what_the_price_table_holds(self):
        art = A("1002")
        self.con.execute("UPDATE V_MA_PRECIOS SET Precio3 = 777 WHERE IDLISTA = '0001' AND IDARTICULO = ?", (art,))
        self.assertEqual(self.con.execute("SELECT PRECIO3 FROM VT_MA_PRECIOS_ARTICULOS WHERE IDARTICULO = ? "
                                          "AND IDLISTA = '0001 ' AND TIPOLISTA = 'v'", (art,)).fetchone(), (777,))

    def test_generated_columns_follow_their_source(self):
        self.assertEqual(self.con.execute("SELECT Tipo FROM V_TA_TipoArticulo WHERE IdTipo = '   3'").fetchone(),
                         ("   3",))
        self.con.execute("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, FINALIZADA, APROBADO, ANULADA)"
                         " VALUES ('  OC', '0001000000011', 'PR001', 0, 1, 0)")
        self.assertEqual(self.con.execute("SELECT COUNT(*) FROM C_MV_CPTE WHERE (APROBADO = 1) AND (FINALIZADO = 0) "
                                          "AND (ANULADA = 0)").fetchone(), (1,))

    def test_record_type_of_blanks_equals_the_empty_text(self):
        self.con.execute("INSERT INTO MV_ASIENTOS (Cuenta, [Numero Asiento], Tipo_Reg, [DEBE-HABER], Mes_Operativo, PERIODO)"
                         " VALUES ('1101010101', '15', '    ', 'D', '3', '2025')")
        row = self.con.execute("SELECT MAX([NUMERO ASIENTO]) FROM MV_ASIENTOS WHERE TIPO_REG = '' "
                               "AND MES_OPERATIVO = 3 AND PERIODO = 2025").fetchone()
        self.assertEqual(row, (15,))


class DemoDataAndSurveyStatements(unittest.TestCase):
    """The survey's statements (as the rewriter hands them to SQLite) against the demo data."""

    @classmethod
    def setUpClass(cls):
        cls.con = build_company()

    def one(self, sql, params=()):
        return self.con.execute(sql, params).fetchone()

    def all(self, sql, params=()):
        return self.con.execute(sql, params).fetchall()

    def cfg(self, key):
        row = self.one("SELECT VALOR, valoraux FROM ta_configuracion  WHERE CLAVE = ?", (key.strip(),))
        return row[0] if row else " "

    def test_access_check_lets_demo_in_and_keeps_cajero_out(self):
        grant = ("SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre "
                 " FROM TA_TAREAS  INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave "
                 " WHERE (TA_TAREAS.USUARIO = '%s ') AND (TA_MENU.Proceso LIKE '%%%s%%')")
        rows = self.all(grant % ("demo", "relvanta"))
        self.assertEqual(len(rows), 1)
        self.assertEqual(rows[0][3].upper(), "CARGA DE RELVANTA")
        self.assertEqual(len(self.all(grant % ("DEMO", "RELVANTA"))), 1)
        self.assertEqual(len(self.all(grant % ("vendedor", "relvanta"))), 1)
        self.assertEqual(len(self.all(grant % ("cajero", "relvanta"))), 0)

    def test_configuration_keys_the_program_reads(self):
        keys = """CantidadDecimales UsaMultilesMonedas USA_STK_STOCK_UDKG UNIDADDEMEDIDA_M3 UNIDADDEMEDIDA_BL
            UNIDADDEMEDIDA_KG PERIODO CFondo CLetra MADERERA MaxDto UTILIZARFECHADIA
            AsignacionAutomaticaDeLoteING CONDIVAEMPRESA CONDIVA SeparadorHora CLASEPRECIORELVANTA
            ClasePrecioVenta ClasePrecioOferta STOCK_GRUPO1_NOMBRE STOCK_GRUPO2_NOMBRE STOCK_GRUPO3_NOMBRE
            STOCK_GRUPO4_NOMBRE STOCK_GRUPO1_DEPOSITOS STOCK_GRUPO2_DEPOSITOS STOCK_GRUPO3_DEPOSITOS
            STOCK_GRUPO4_DEPOSITOS NOMBRE CALLE NUMERO PISO LOCALIDAD PIVA PIVARec
            UsaMultiplesDescuentosCompras Clase2ConIVA PreciosFinales MaestroArticuloConIVA
            CompraSoloLoDeLista CompraImporteListaBruto AsientosXStock LenDescripcion DepositoDefault
            ART_FormatoSerieAsterisco ConfirmaUDEquiv IR_Oblig MotivoStockDefault DescargaInsumosProduccion
            MotivoStockRemito MotivoStockComodato MotivoStockTransferencias MotivoStockRecepcionOC
            PideDepositoEnCptes NoMostrarImportesEnOT V_ListaPreciosPorItemArticulos V_DescuentoPorArticulos
            ComprasDescuentoPorArticulo TransporteCombustibles DescargaStockRemitos EntregaParcialRemito
            FacturaNPPreparadas UsaReferenciaPresupuestos UsaRemitoContado MedioDePagoContado
            UsaDescuentoDiferencialPorSolapa SolapaServicios SolapaArticulos SolapaOConceptos TituloBancos
            TITULOBANCOSDIFERIDO Digitos_Capitulo Digitos_SubCapitulo Digitos_Rubro Digitos_SubRubro
            Digitos_Cuenta Digitos_SubCuenta TIPOREGFACTURACION PuntoVentaRentas""".split()
        missing = [k for k in keys if self.cfg(k) == " "]
        self.assertEqual(missing, [])
        self.assertEqual(self.cfg("condivaempresa"), self.cfg("CONDIVA"))
        self.assertEqual(self.cfg("PIVAREC"), "10.5")
        self.assertEqual(self.cfg("PERIODO"), str(datetime.date.today().year))
        for key in ["CLASEPRECIORELVANTA", "ClasePrecioVenta", "ClasePrecioOferta"]:
            self.assertIn(int(self.cfg(key)), range(1, 9), key)
            # the price column each class names exists in both price sources
            self.one("SELECT Precio%s FROM V_MA_PRECIOS LIMIT 1" % self.cfg(key))
            self.one("SELECT PRECIO%s FROM V_MA_ARTICULOS LIMIT 1" % self.cfg(key))
        self.assertEqual(self.cfg("missing key"), " ")

    def test_user_rows(self):
        self.assertEqual(self.one("Select UNegocio from ta_usuarios   where Nombre = 'demo'"), ("   1",))
        self.assertEqual(self.one("SELECT Administrador FROM ta_usuarios WHERE NOMBRE = 'DEMO'"), (1,))
        self.assertEqual(self.one("SELECT Administrador FROM ta_usuarios WHERE NOMBRE = 'vendedor'"), (0,))

    def test_cash_box_of_the_workstation(self):
        self.assertEqual(self.one("SELECT Descripcion FROM V_TA_Cajas WHERE IdCajas = ?", (A("1", 4),)), ("CAJA 1",))

    def test_price_list_selector(self):
        rows = self.all("SELECT IdLista, nombre, Grupo FROM v_ma_preciosCab WHERE TIPOLISTA= 'V' ")
        codes = [r[0] for r in rows]
        self.assertEqual(codes[0], "0001")
        self.assertIn("||||", codes)
        self.assertIn("*|*|", codes)
        for code, name, _ in rows:
            self.assertEqual(len(code), 4)
            entry = name + " " * 100 + code
            if entry[-4:] == "||||":
                group = entry[:10].strip()
                lists = self.all("SELECT IDLISTA FROM V_MA_PRECIOSCAB WHERE TIPOLISTA = 'V' AND GRUPO = ?", (group,))
                self.assertGreaterEqual(len(lists), 2, group)
            elif entry[-4:] != "*|*|":
                self.assertEqual(entry[-4:].strip(), code)
        # the group marker itself is no list of the group
        self.assertEqual(self.all("SELECT * FROM V_MA_PRECIOSCAB WHERE IdLista = '||||' AND Grupo IS NOT NULL"), [])

    def test_one_foreign_currency_list_with_a_rate_for_today(self):
        cur = self.all("SELECT DISTINCT IdMoneda FROM V_MA_PRECIOS WHERE IDLISTA = '0005'")
        self.assertEqual(cur, [("2",)])
        today = datetime.date.today().isoformat()
        rate = self.one("select * from ta_cotizacion   where fecha_hora = '%s'" % today)
        self.assertIsNotNone(rate)
        self.assertGreater(rate[2], 1)
        self.assertEqual(self.one("SELECT DESCRIPCION FROM TA_MONEDAS WHERE CODIGO = '2'")[0][:7], "DÓLARES")

    def test_number_proposal_and_reservations(self):
        top = self.one("SELECT CAST(IDRELVANTA AS REAL) AS IDRELVANTA FROM V_MV_relvanta ORDER BY IDRELVANTA DESC LIMIT 1")
        self.assertEqual(top, (2.0,))
        self.assertIsNone(self.one("SELECT USUARIO FROM V_MV_CTROL_CPTE WHERE TC='FRRV' AND SUCURSAL='0001' AND NUMERO='00000003'"))
        self.assertEqual(self.one("SELECT USUARIO FROM V_MV_CTROL_CPTE WHERE TC='FRRV' AND SUCURSAL='0001' AND NUMERO='00000002'"),
                         (None,))
        # the number check of a stored relvanta compares the number as text
        self.assertIsNotNone(self.one("SELECT * FROM V_MV_RELVANTA WHERE IdRelvanta = '2'"))

    def test_stored_relvantas_reopen(self):
        hdr = self.one("SELECT id,Fechacarga, Competidor1,Competidor2,Competidor3, finalizado,IFNULL(idlista,'')as idlista,"
                       "IFNULL(grupo,'')as grupo,idRelvanta,usuario,observaciones FROM V_MV_Relvanta WHERE IDRelvanta=1")
        self.assertEqual(hdr[5], 1)
        self.assertEqual(hdr[6], "0001")
        self.assertTrue(all(v is not None for v in hdr))
        hdr2 = self.one("SELECT finalizado, IFNULL(idlista,''), IFNULL(grupo,'') FROM V_MV_Relvanta WHERE IDRelvanta=2")
        self.assertEqual(hdr2, (0, "0003", "MAYORISTA"))
        datetime.date.fromisoformat(hdr[1])
        picks = self.all("SELECT distinct idrelvanta,fechacarga, finalizado, usuario, idlista,grupo FROM v_mv_relvanta")
        self.assertEqual(len(picks), 2)
        # finalizing relvanta 1 wrote its lowest competitor prices into class 3 of its list
        n = self.one("SELECT COUNT(*) FROM V_MA_PRECIOS WHERE IDLISTA = '0001' AND IdRelvanta = 1 AND Precio3 > 0")[0]
        self.assertEqual(n, 12)

    def test_article_check(self):
        sql = ("SELECT v_ma_articulos.idarticulo, v_ma_articulos.descripcion, v_ma_articulos.presentacion,"
               " v_ta_tipoarticulo.descripcion AS marca FROM v_ma_articulos"
               " LEFT JOIN v_ta_tipoarticulo ON v_ma_articulos.idtipo = v_ta_tipoarticulo.idtipo"
               " WHERE v_ma_articulos.idarticulo = ? AND (v_ma_articulos.EnComodato = 0 OR v_ma_articulos.EnComodato IS NULL)")
        row = self.one(sql, (A("1001"),))
        self.assertEqual(row[0], A("1001"))
        self.assertIsNotNone(row[3])
        self.assertIsNotNone(self.one(sql, (A("1025"),)))          # EnComodato NULL
        self.assertIsNone(self.one(sql, (A("9004"),)))             # lent out
        self.assertEqual(self.one(sql, (A("9005"),))[2:], (None, None))
        self.assertIsNone(self.one(sql, ("1001",)))                # unaligned code is another code

    def test_article_lookup_by_each_code(self):
        q = "SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE "
        bar = self.one("SELECT codigobarra FROM V_MA_ARTICULOS WHERE IDARTICULO = ?", (A("1001"),))[0]
        self.assertEqual(len(bar), 25)
        self.assertEqual(self.one(q + "codigobarra =  ?", (A(bar),))[0], A("1001"))
        self.assertIsNone(self.one(q + "codigobarra =  ?", (A("7791234090013"),)))
        row = self.one("SELECT IDARTICULO, IFNULL(UMCB2,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE CODIGOBARRA2 = ?",
                       (A("7791234090013"),))
        self.assertEqual(row[0], A("9001"))
        row = self.one("SELECT IDARTICULO, IFNULL(UD_TTE,IDUNIDAD) FROM V_MA_ARTICULOS WHERE CODIGOBARRADUN = ?",
                       (A("17791234090020"),))
        self.assertEqual(row, (A("9002"), "  CJ"))
        row = self.one(q + "CodigoArtProveedor = ? and CuentaProveedor = 'pr001'", (A("LIT-9003"),))
        self.assertEqual(row[0], A("9003"))
        row = self.one("SELECT IDARTICULO,IDARTICULOPROVEEDOR,idunidad as UdBase FROM V_MA_PRECIOS WHERE "
                       "IDARTICULOPROVEEDOR = ? and IDLISTA = ? AND TIPOLISTA = 'C'", (A("LIT-9003"), A("C001", 4)))
        self.assertEqual(row[0], A("9003"))

    def test_list_price_and_offers(self):
        today = datetime.date.today().isoformat()
        row = self.one("select * from VT_MA_PRECIOS_ARTICULOS where IDARTICULO = ? and IDLISTA = ? and TIPOLISTA = 'V'",
                       (A("1002"), A("0001", 4)))
        self.assertIsNotNone(row)
        # articles missing from a list, present in the master
        self.assertIsNone(self.one("select * from VT_MA_PRECIOS_ARTICULOS where IDARTICULO = ? and IDLISTA = '0001'",
                                   (A("1067"),)))
        self.assertIsNone(self.one("select * from VT_MA_PRECIOS_ARTICULOS where IDARTICULO = ? and IDLISTA = '0003'",
                                   (A("1030"),)))
        self.assertIsNotNone(self.one("select * from VT_MA_PRECIOS_ARTICULOS where IDARTICULO = ? and IDLISTA = '0004'",
                                      (A("1030"),)))
        insert_offer = ("SELECT * FROM V_MV_INSERT WHERE IDARTICULO = ? AND VIGENCIADESDE <= ? AND VIGENCIAHASTA >= ?"
                        " AND FINALIZADO = 1 AND (IDLISTA = ? OR GRUPO = ?)")
        for code, lista, found in [("1003", "0001", True), ("1031", "0001", True), ("1011", "0001", True),
                                   ("1025", "0003", True), ("1005", "0001", False), ("1007", "0001", False),
                                   ("1009", "0001", False), ("1003", "0002", False)]:
            row = self.one(insert_offer, (A(code), today, today, lista, lista))
            self.assertEqual(row is not None, found, code)
        list_offer = ("SELECT Precio2 FROM V_MA_PRECIOS WHERE IDLISTA = ? AND TIPOLISTA = 'V' AND IDARTICULO = ?"
                      " AND FHOFERTADESDE <= ? AND FHOFERTAHASTA >= ?")
        self.assertGreater(self.one(list_offer, ("0001", A("1061"), today, today))[0], 0)
        self.assertIsNone(self.one(list_offer, ("0001", A("1062"), today, today)))

    def test_best_sellers_of_last_month_per_stock_group(self):
        month = last_month_text()
        for g in range(1, 5):
            deposits = self.cfg("STOCK_GRUPO%d_DEPOSITOS" % g).split(",")
            units = []
            for dep in deposits:
                row = self.one("Select UnidadNegocio from V_ta_deposito where iddeposito='%s'" % A(dep, 4))
                self.assertIsNotNone(row, dep)
                units.append("'%s'" % row[0])
            sql = ("select VT_RankingConsumo.idarticulo,v_ma_articulos.descripcion,presentacion,"
                   " v_ta_tipoarticulo.descripcion as marca, (V_Ma_articulos.Precio1) as Precio ,"
                   " sum(Consumo*-1) as Consumo  from ac_ventasmes as VT_RankingConsumo "
                   " INNER JOIN v_ma_articulos on VT_RankingConsumo.idarticulo = v_ma_articulos.idarticulo"
                   " left join v_ta_tipoarticulo on v_ma_articulos.idtipo = v_ta_tipoarticulo.idtipo "
                   " WHERE VT_RankingConsumo.UNEGOCIO IN (%s) and VT_RankingConsumo.fecha = '%s'"
                   " group by VT_RankingConsumo.idarticulo,v_ma_articulos.descripcion,presentacion,"
                   " v_ta_tipoarticulo.descripcion, (V_Ma_articulos.Precio1)  order by sum(CONSUMO*-1) DESC"
                   " LIMIT 200" % (",".join(units), month))
            rows = self.all(sql)
            self.assertEqual(len(rows), 200, g)
            self.assertGreaterEqual(rows[0][5], rows[-1][5])

    def test_filter_mode_selection(self):
        sql = ("select  v_ma_articulos.idarticulo, v_ma_articulos.cuentaproveedor, v_ma_articulos.descripcion, "
               "presentacion, v_ta_tipoarticulo.descripcion as marca, (V_Ma_precios.Precio4) as Precio "
               "from  v_ma_precios inner join  v_ma_articulos on v_ma_articulos.idarticulo = v_ma_precios.idarticulo "
               "left join v_ta_tipoarticulo on v_ma_articulos.idtipo = v_ta_tipoarticulo.idtipo "
               " where idfamilia in ('yer','PAS') and ltrim(V_MA_ARTICULOS.IdTipo) COLLATE SQLSRV in ('1','3') "
               "and V_MA_ARTICULOS.cuentaproveedor in ('PR002','PR001') "
               "and ltrim(V_MA_ARTICULOS.IdRubro) COLLATE SQLSRV in ('1') "
               "and (EnComodato = 0 or EnComodato is null)  "
               " and ( v_ma_precios.idlista ='0003' OR  v_ma_precios.idlista ='0004' ) "
               " and v_ma_precios.tipolista='V'")
        rows = self.all(sql)
        self.assertGreater(len(rows), 0)
        self.assertTrue(all(r[5] is not None for r in rows))

    def test_group_lists_that_price_an_article(self):
        sql = ("Select v_ma_Precios.idlista,v_ma_Precios.nombre from v_ma_Precioscab inner join v_ma_Precios"
               " on v_ma_precioscab.idlista=v_ma_Precios.idlista  where v_ma_Precios.idarticulo=? and"
               " v_ma_Precioscab.grupo=?")
        self.assertEqual(len(self.all(sql, (A("1021"), "MAYORISTA"))), 2)
        self.assertEqual(len(self.all(sql, (A("1030"), "MAYORISTA"))), 1)
        self.assertEqual(self.one("SELECT NOMBRE FROM v_mA_Precioscab WHERE idlista = '0001'"),
                         ("LISTA GENERAL MINORISTA",))

    def test_codes_keep_their_stored_widths(self):
        for table, col, width in [("V_MA_ARTICULOS", "IDARTICULO", 25), ("V_MA_ARTICULOS", "codigobarra", 25),
                                  ("V_MA_PRECIOS", "IDARTICULO", 25), ("V_MV_RELVANTA", "IdArticulo", 25),
                                  ("ac_ventasmes", "idarticulo", 25), ("V_TA_DEPOSITO", "IdDeposito", 4),
                                  ("V_TA_DEPOSITO", "UnidadNegocio", 4), ("ac_ventasmes", "UNEGOCIO", 4),
                                  ("V_TA_Cajas", "IdCajas", 4), ("V_MA_PRECIOS", "IDLISTA", 4),
                                  ("V_MA_ARTICULOS", "IDUNIDAD", 4), ("V_TA_BANCOS", "IDBANCO", 4)]:
            bad = self.one("SELECT COUNT(*) FROM %s WHERE %s IS NOT NULL AND length(%s) <> %d" % (table, col, col, width))
            self.assertEqual(bad, (0,), "%s.%s" % (table, col))

    def test_description_order_ignores_case(self):
        rows = [r[0] for r in self.all("SELECT Descripcion, IDARTICULO FROM V_MA_ARTICULOS ORDER BY Descripcion")]
        self.assertEqual(rows, sorted(rows, key=lambda s: s.rstrip(" ").casefold()))


class StatisticsDatabase(unittest.TestCase):
    def test_timeout_key_is_one_row_whatever_its_case(self):
        con = build_statistics()
        self.assertIsNone(con.execute("SELECT * FROM TA_CONFIGURACION WHERE CLAVE = 'TimeOut'").fetchone())
        upsert = ("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, Grupo, PoliticaNegocio) VALUES (?, ?, 'BaseDeDatos', 0)"
                  " ON CONFLICT(CLAVE) DO UPDATE SET VALOR = excluded.VALOR, Grupo = excluded.Grupo")
        con.execute(upsert, ("TIMEOUT", "0"))
        con.execute(upsert, ("TIMEOUT", "0"))
        with self.assertRaises(sqlite3.IntegrityError):
            con.execute("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('timeout', '600')")
        rows = con.execute("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'TimeOut'").fetchall()
        self.assertEqual(rows, [("0",)])


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + [a for a in sys.argv[1:] if a.startswith("-")], verbosity=1)
