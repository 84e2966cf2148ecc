// Prices on the shipped program under each workstation locale (C, and the users' es_AR.UTF-8), driven through
// the X server and read back from the database, the screen (a cell's text copied from its editor) and the
// exported workbook: a cell passed over never writes back an old price over another workstation's; a refusal
// at scanner speed takes none of the keys typed after it without a word; every price shows in the
// workstation's writing, typed or read, as the reader of typed numbers takes it back; the workbook is valid,
// holds the stored prices as numbers, and is the user's alone under the user's umask 077; a box is answered
// only by a key pressed once it could be seen.
#include "support/CongelarAlAbrir.h"
#include "PreciosEnPantalla.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

#include <memory>

#include <sys/stat.h>

#include "core/Moneda.h"

namespace {

using namespace grilla_en_pantalla;

// The demo's stored relvanta 00000002: its first row.
constexpr int kRelvanta = 2;
const QString kPrimera = QStringLiteral(" FROM V_MV_RELVANTA WHERE ID = (SELECT MIN(ID) FROM V_MV_RELVANTA WHERE IdRelvanta = 2)");
const QString kAviso = QStringLiteral("Aviso al Operador");

class PreciosReales : public PreciosEnPantalla {
protected:
    void SetUp() override {
        // The program runs under a user's private umask: what it makes is the user's alone.
        const mode_t antes = ::umask(077);
        PreciosEnPantalla::SetUp();
        ::umask(antes);
    }

    QVariant Primera(const QString& columna) {
        return proceso_robot::Sqlite(base).Valor(QStringLiteral("SELECT ") + columna + kPrimera);
    }
    // A stored price as an exact text ("4321", "12.345").
    QString Precio(const QString& columna) { return Moneda::DesdeTexto(Primera(columna).toString()).ToString(); }

    // `antes` typed on `p` at a scanner's speed opens box `titulo`; the program is held still from the moment
    // it makes the box's window, so the window manager gives the box the focus before the program could paint
    // it, and `durante` is typed then. Once the program goes on, the box is still there: none of those keys
    // answered it.
    static void TecleoAntesDeVerLaCaja(PantallaX& p, const QStringList& antes, const QString& titulo,
                                       const QStringList& durante) {
        CongelarAlAbrir congelar(p.Display(), p.Programa().processId());
        ASSERT_TRUE(congelar.Listo());
        ASSERT_TRUE(congelar.TeclearYDetener(p.Display(), QStringList{QStringLiteral("key"), QStringLiteral("--delay"),
                                                                       QStringLiteral("0")} + antes));
        ASSERT_TRUE(PantallaX::Esperar([&] { return p.VentanaActiva() == titulo; })) << p.VentanaActiva().toStdString();
        ASSERT_TRUE(p.Teclas(durante, 0));
        congelar.Seguir();
        ASSERT_TRUE(p.EsperarReposo());
        ASSERT_EQ(p.VentanaActiva().toStdString(), titulo.toStdString());
    }
    // After the refusal of "1.234" typed behind "21,5": back on the grid, the refused editor closed, only 21.5
    // is stored (the second and third competitors keep `r2` and `r3`), and the log line of the box's words
    // names `noTomado` as not taken.
    void SoloElPrimerPrecio(const QString& r2, const QString& r3, const QString& noTomado) {
        ASSERT_NO_FATAL_FAILURE(SoloElPrimerPrecioGuardado(r2, r3));
        QString salida;
        EXPECT_TRUE(EnElRegistro(x, noTomado, salida) && salida.contains(QStringLiteral("no se tomó"))) << salida.toStdString();
    }
    // Waits until `p`'s output (its log) holds `texto`.
    static bool EnElRegistro(PantallaX& p, const QString& texto, QString& salida) {
        return PantallaX::Esperar(
            [&] {
                p.Programa().waitForReadyRead(200);
                salida += p.SalidaPrograma();
                return salida.contains(texto);
            },
            10000);
    }
};

}  // namespace

// Two programs on one database. B stores 4321 in the first competitor of row 1; A, whose grid still shows 0
// there, passes over the cell (Enter, Enter; Enter, Down; Copy down over it): the database keeps 4321. A's
// own change over it is asked about, naming both: No keeps what B stored; after B's next change, Yes stores A's.
TEST_P(PreciosReales, PasarPorUnaCeldaNoPisaElPrecioDeOtraTerminal) {
    PantallaX y;
    ASSERT_TRUE(y.Iniciar()) << y.Error().toStdString();
    y.Locale(Locale());
    ASSERT_TRUE(y.IniciarPrograma(programa, {proceso_robot::Conexion(base)}));
    ASSERT_TRUE(y.EsperarVentanaActiva(kPrincipal, 30000)) << y.SalidaPrograma().toStdString();
    for (PantallaX* p : {&x, &y}) {
        QStringList teclas;
        for (const QChar c : QString::number(kRelvanta))
            teclas << QString(c);
        p->Teclas(teclas + QStringList{QStringLiteral("Return")}, 0);
    }
    ASSERT_TRUE(EsperarQuieto(60000));
    ASSERT_TRUE(y.EsperarReposo(60000));
    ASSERT_EQ(Precio(QStringLiteral("Relvanta1")), QStringLiteral("0"));

    // B stores 4321.
    ASSERT_NO_FATAL_FAILURE(ACelda(y, 7));
    y.Escribir(QStringLiteral("4321"));
    y.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(EsperarValor(QStringLiteral("SELECT Relvanta1") + kPrimera, 4321));

    // A passes over the cell three ways; nothing is asked and nothing written.
    const struct {
        const char* como;
        QStringList teclas;
    } pasadas[] = {
        {"Enter, Enter", {QStringLiteral("Return"), QStringLiteral("Return")}},
        {"Enter, Down", {QStringLiteral("Return"), QStringLiteral("Down")}},
        {"Copy down", {QStringLiteral("alt+m")}},
    };
    for (const auto& p : pasadas) {
        SCOPED_TRACE(p.como);
        ASSERT_NO_FATAL_FAILURE(ACelda(x, 7));
        x.Teclas(p.teclas);
        if (QString::fromLatin1(p.como) == QStringLiteral("Copy down")) {
            ASSERT_TRUE(x.EsperarVentanaActiva(QStringLiteral("Atención!")));
            x.Tecla(QStringLiteral("Return"));
            ASSERT_TRUE(x.EsperarVentanaActiva(QStringLiteral("Aviso al Usuario")));
            x.Tecla(QStringLiteral("Return"));
        }
        ASSERT_TRUE(x.EsperarVentanaActiva(kPrincipal));
        ASSERT_TRUE(EsperarQuieto());
        EXPECT_EQ(Precio(QStringLiteral("Relvanta1")), QStringLiteral("4321"));
    }

    // A types 55 over B's 4321: asked (No is the default); Return keeps B's price.
    ASSERT_NO_FATAL_FAILURE(ACelda(x, 7));
    x.Escribir(QStringLiteral("55"));
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(x.EsperarVentanaActiva(QStringLiteral("Aviso al Operador")));
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(x.EsperarVentanaActiva(kPrincipal));
    ASSERT_TRUE(EsperarQuieto());
    EXPECT_EQ(Precio(QStringLiteral("Relvanta1")), QStringLiteral("4321"));
    // The cell now shows what is stored.
    ASSERT_NO_FATAL_FAILURE(ACelda(x, 7));
    MuestraElPrecio(TextoDeCelda(), QStringLiteral("4321"));

    // B changes it again; A's 55 over it, answered Yes, is stored.
    ASSERT_NO_FATAL_FAILURE(ACelda(y, 7));
    y.Escribir(QStringLiteral("777"));
    y.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(EsperarValor(QStringLiteral("SELECT Relvanta1") + kPrimera, 777));
    ASSERT_NO_FATAL_FAILURE(ACelda(x, 7));
    x.Escribir(QStringLiteral("55"));
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(x.EsperarVentanaActiva(QStringLiteral("Aviso al Operador")));
    x.Tecla(QStringLiteral("alt+s"));
    ASSERT_TRUE(EsperarValor(QStringLiteral("SELECT Relvanta1") + kPrimera, 55));
}

// A row typed at a barcode scanner's speed, "21,5⏎ 1.234⏎ 23,5⏎": the box refusing 1.234 as ambiguous takes
// none of the keys typed before it showed; it stays until a key pressed after, and names "23,5" as not
// taken (the log line carries the box's words). Nothing but 21.5 is stored. At 300 ms a key the keys typed
// at the box are named too.
TEST_P(PreciosReales, UnRechazoATodaVelocidadNoSeComeElPrecioSiguiente) {
    ASSERT_TRUE(AbrirRelvanta(kRelvanta));
    const QString r2 = Precio(QStringLiteral("Relvanta2")), r3 = Precio(QStringLiteral("Relvanta3"));
    for (const int pausa : {0, 300}) {
        SCOPED_TRACE(pausa);
        ASSERT_NO_FATAL_FAILURE(ACelda(x, 7));
        QStringList teclas;
        for (const QString& precio : {QStringLiteral("21,5"), QStringLiteral("1.234"), QStringLiteral("23,5")}) {
            for (const QChar c : precio)
                teclas << (c == QLatin1Char(',') ? QStringLiteral("comma") : c == QLatin1Char('.') ? QStringLiteral("period") : QString(c));
            teclas << QStringLiteral("Return");
        }
        x.Teclas(teclas, pausa);
        ASSERT_TRUE(EsperarValor(QStringLiteral("SELECT Relvanta1") + kPrimera, QStringLiteral("21.5")));
        if (pausa == 0) {
            // The box is still open: the Enter typed after 23,5 did not answer it.
            ASSERT_TRUE(x.EsperarVentanaActiva(QStringLiteral("Aviso al Operador")));
            ASSERT_TRUE(EsperarQuieto());
            ASSERT_EQ(x.VentanaActiva(), QStringLiteral("Aviso al Operador"));
            x.Tecla(QStringLiteral("Return"));
        }
        ASSERT_NO_FATAL_FAILURE(SoloElPrimerPrecio(r2, r3, QStringLiteral("23,5")));
    }
}

// Keys that reach a box after it has the focus but before it could be seen answer nothing; they are named in
// it, and it stays until a key pressed once it shows. Held still as a loaded machine holds it: a refusal of
// "1.234" typed at scanner speed after "21,5", with "23,5⏎" typed while it opens; and on two workstations, the
// question about the other's price, with "2345,6⏎" typed while it opens. Nothing but what was answered is
// stored; what was not taken is named (the log line carries the box's words).
TEST_P(PreciosReales, UnaCajaNoLaContestaLoTecleadoAntesDeVerla) {
    ASSERT_TRUE(AbrirRelvanta(kRelvanta));
    const QString r2 = Precio(QStringLiteral("Relvanta2")), r3 = Precio(QStringLiteral("Relvanta3"));
    ASSERT_NO_FATAL_FAILURE(ACelda(x, 7));
    ASSERT_NO_FATAL_FAILURE(TecleoAntesDeVerLaCaja(x, TeclasDe(QStringLiteral("21,5")) + TeclasDe(QStringLiteral("1.234")),
                                                   kAviso, TeclasDe(QStringLiteral("23,5"))));
    x.Tecla(QStringLiteral("Return"));
    ASSERT_NO_FATAL_FAILURE(SoloElPrimerPrecio(r2, r3, QStringLiteral("23,5[Enter]")));
    QString salida;

    // B stores 4321 in the second competitor; A, whose screen still shows r2 there, types over it.
    PantallaX y;
    ASSERT_NO_FATAL_FAILURE(SegundaTerminal(y, kRelvanta));
    ASSERT_NO_FATAL_FAILURE(ACelda(y, 8));
    y.Escribir(QStringLiteral("4321"));
    y.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(EsperarValor(QStringLiteral("SELECT Relvanta2") + kPrimera, 4321));
    ASSERT_NO_FATAL_FAILURE(ACelda(x, 8));
    ASSERT_NO_FATAL_FAILURE(TecleoAntesDeVerLaCaja(x, TeclasDe(QStringLiteral("1234,5")), kAviso,
                                                   TeclasDe(QStringLiteral("2345,6"))));
    x.Tecla(QStringLiteral("alt+s"));   // replaced, as asked
    ASSERT_TRUE(EsperarValor(QStringLiteral("SELECT Relvanta2") + kPrimera, QStringLiteral("1234.5")));
    ASSERT_TRUE(x.EsperarVentanaActiva(kPrincipal));
    ASSERT_TRUE(EsperarQuieto());
    EXPECT_EQ(Precio(QStringLiteral("Relvanta3")), r3);
    EXPECT_TRUE(EnElRegistro(x, QStringLiteral("2345,6[Enter]"), salida)) << salida.toStdString();
}

// Two workstations on relvanta 2. On A, the comment of row 3 and Enter leave the cursor on the own price,
// which cannot be edited: "1234,5⏎" typed there opens the first competitor's editor with the whole number,
// stored and shown as typed; so does "987,65⏎" at scanner speed on row 4. Then A types a price for the third
// competitor of row 3 and leaves it in the editor; B finalizes the relvanta; A's Enter stores nothing: A is
// told that another workstation finalized it, and from then on A's window takes no key as a price.
// Two workstations on relvanta 2. On A, the comment of row 3 and Enter leave the cursor on the own price,
// which cannot be edited: "1234,5⏎" typed there opens the first competitor's editor with the whole number,
// stored and shown as typed; so does "987,65⏎" at scanner speed on row 4. Then A types a price for the third
// competitor of row 3 and leaves it in the editor; B finalizes the relvanta; A's Enter stores nothing: A is
// told that another workstation finalized it, and from then on A's window takes no key as a price.
TEST_P(PreciosReales, PrecioPropioYRelvantaFinalizadaEnOtraTerminal) {
    ASSERT_TRUE(AbrirRelvanta(kRelvanta));
    for (const auto& [fila, precio, guardado, pausa] :
         {std::tuple{3, QStringLiteral("1234,5"), QStringLiteral("1234.5"), PantallaX::kPausaPersona},
          std::tuple{4, QStringLiteral("987,65"), QStringLiteral("987.65"), 0}}) {
        SCOPED_TRACE(fila);
        ASSERT_NO_FATAL_FAILURE(ACelda(x, 5, fila));
        x.Teclas(TeclasDe(QStringLiteral("ok")));
        ASSERT_TRUE(EsperarValor(QStringLiteral("SELECT Comentario") + DeLaFila(fila), QStringLiteral("ok")));
        ASSERT_TRUE(EsperarQuieto());
        x.Teclas(TeclasDe(precio), pausa);
        ASSERT_TRUE(EsperarValor(QStringLiteral("SELECT Relvanta1") + DeLaFila(fila), guardado));
        ASSERT_TRUE(EsperarQuieto());
        EXPECT_EQ(x.VentanaActiva(), kPrincipal);
        ASSERT_NO_FATAL_FAILURE(ACelda(x, 7, fila));
        MuestraElPrecio(TextoDeCelda(), guardado);
    }

    const QString r3 = Moneda::DesdeTexto(proceso_robot::Sqlite(base).Valor(QStringLiteral("SELECT Relvanta3") + DeLaFila(3)).toString()).ToString();
    ASSERT_NO_FATAL_FAILURE(ACelda(x, 9, 3));
    x.Teclas(TeclasDe(QStringLiteral("55"), false));
    ASSERT_TRUE(x.EsperarReposo());
    PantallaX y;
    ASSERT_NO_FATAL_FAILURE(SegundaTerminal(y, kRelvanta));
    ASSERT_NO_FATAL_FAILURE(FinalizarEn(y));
    proceso_robot::Sqlite db(base);
    const QString listas = QStringLiteral("SELECT group_concat(p, ' ') FROM (SELECT IDLISTA || ':' || trim(IDARTICULO) || ':' || "
                                          "Precio3 AS p FROM V_MA_PRECIOS WHERE IdRelvanta = 2 ORDER BY 1)");
    const QString finalizadas = db.Valor(listas).toString();

    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(x.EsperarVentanaActiva(kAviso));
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(x.EsperarVentanaActiva(kPrincipal));
    ASSERT_TRUE(EsperarQuieto());
    EXPECT_EQ(Moneda::DesdeTexto(db.Valor(QStringLiteral("SELECT Relvanta3") + DeLaFila(3)).toString()).ToString(), r3);
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = 2 AND Finalizado = 0")).toInt(), 0);
    EXPECT_EQ(db.Valor(listas).toString(), finalizadas);
    // The window shows it finalized: a price typed on any cell is refused, not opened.
    ASSERT_NO_FATAL_FAILURE(ACelda(x, 7, 2));
    x.Tecla(QStringLiteral("5"));
    ASSERT_TRUE(x.EsperarVentanaActiva(QStringLiteral("Aviso al operador...")));
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(x.EsperarVentanaActiva(kPrincipal));
}

// A price typed "12,3450" shows as the stored 12.345 in the workstation's writing, before and after the page
// is read again, and so does the own price beside it; the export's workbook, valid under the locale, holds
// both as numbers.
TEST_P(PreciosReales, PreciosEnLaEscrituraDeLaEstacionYExportadosComoNumeros) {
    ASSERT_TRUE(AbrirRelvanta(kRelvanta));
    ASSERT_NO_FATAL_FAILURE(ACelda(x, 7));
    x.Escribir(QStringLiteral("12,3450"));
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(EsperarValor(QStringLiteral("SELECT Relvanta1") + kPrimera, QStringLiteral("12.345")));
    ASSERT_TRUE(EsperarQuieto());
    for (const bool releida : {false, true}) {
        SCOPED_TRACE(releida ? "read again" : "as typed");
        if (releida) {
            x.ClicEnVentana(kActualizar.x(), kActualizar.y());
            ASSERT_TRUE(EsperarQuieto());
        }
        ASSERT_NO_FATAL_FAILURE(ACelda(x, 7));
        MuestraElPrecio(TextoDeCelda(), QStringLiteral("12.345"));
    }

    // The export: the workbook read back by Python's zipfile and XML reader; a number written with a comma
    // would not read as one.
    for (const QString& f : QDir(x.CarpetaPrograma()).entryList({QStringLiteral("Grilla_*.xlsx")}, QDir::Files))
        QFile::remove(QDir(x.CarpetaPrograma()).filePath(f));
    x.ClicEnVentana(kExportar.x(), kExportar.y());
    ASSERT_TRUE(x.EsperarVentanaActiva(QStringLiteral("Exportar a Excel")));
    x.Tecla(QStringLiteral("Return"));
    QString libro;
    ASSERT_TRUE(PantallaX::Esperar([&] {
        const QStringList l = QDir(x.CarpetaPrograma()).entryList({QStringLiteral("Grilla_*.xlsx")}, QDir::Files);
        if (!l.isEmpty())
            libro = QDir(x.CarpetaPrograma()).filePath(l.first());
        return !l.isEmpty();
    }));
    ASSERT_TRUE(PantallaX::Esperar([&] {
        const QString v = x.VentanaActiva();
        if (v == QStringLiteral("Aviso al Usuario"))
            x.Tecla(QStringLiteral("Return"));
        return v == kPrincipal && x.EsperarReposo();
    }));
    // Made under the umask 077 the program runs with: readable by its user only.
    EXPECT_EQ(QFileInfo(libro).permissions() & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                                 QFileDevice::WriteUser),
              QFileDevice::Permissions());
    QProcess py;
    py.start(QStringLiteral("python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import sys, zipfile, xml.etree.ElementTree as ET\n"
                             "M='{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'\n"
                             "z=zipfile.ZipFile(sys.argv[1])\n"
                             "ss=[''.join(t.text or '' for t in si.iter(M+'t')) for si in ET.fromstring(z.read('xl/sharedStrings.xml')).findall(M+'si')]\n"
                             "sh=ET.fromstring(z.read('xl/worksheets/sheet1.xml'))\n"
                             "for c in sh.iter(M+'c'):\n"
                             "  v=c.find(M+'v'); t=c.get('t','n')\n"
                             "  if v is None: continue\n"
                             "  print(c.get('r'), t, ss[int(v.text)] if t=='s' else repr(float(v.text)))\n"
                             "for c in sh.iter(M+'col'): float(c.get('width'))\n"),
              libro});
    ASSERT_TRUE(py.waitForFinished(60000));
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    // Header row 1: the column whose header is the first competitor's name, and the own price's.
    QMap<QString, QString> celdas;   // reference -> "t value"
    for (const QString& linea : QString::fromUtf8(py.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList p = linea.split(QLatin1Char(' '));
        celdas[p.value(0)] = p.mid(1).join(QLatin1Char(' '));
    }
    QString competidor, propio;
    const QString nombre1 = Primera(QStringLiteral("COALESCE(NULLIF(Competidor1, ''), 'Relvanta 1')")).toString();
    for (auto it = celdas.cbegin(); it != celdas.cend(); ++it) {
        if (!it.key().endsWith(QLatin1String("1")) || it.key().size() != 2)
            continue;
        if (it.value() == QStringLiteral("s ") + nombre1)
            competidor = it.key().left(1);
        if (it.value() == QStringLiteral("s Precio"))
            propio = it.key().left(1);
    }
    ASSERT_FALSE(competidor.isEmpty()) << nombre1.toStdString();
    ASSERT_FALSE(propio.isEmpty());
    EXPECT_EQ(celdas.value(competidor + QStringLiteral("2")), QStringLiteral("n 12.345"));
    const double precio = Primera(QStringLiteral("Precio")).toDouble();
    EXPECT_EQ(celdas.value(propio + QStringLiteral("2")), QStringLiteral("n ") + QString::number(precio, 'g', 15)
                                                                                    .replace(QRegularExpression(QStringLiteral("^(\\d+)$")), QStringLiteral("\\1.0")));
}

// A start while another program holds the database's write lock says at once that it waits, with a way to
// give up (here: Escape), and ends without writing; once the lock is let go the start goes on.
class ArranqueConLaBaseOcupadaReal : public ProgramaEnPantalla {
protected:
    void AntesDeIniciar() override {
        otra_ = std::make_unique<proceso_robot::Sqlite>(base);
        ASSERT_TRUE(otra_->Ejecutar(QStringLiteral("BEGIN IMMEDIATE; DELETE FROM Control_Acceso;")));
    }
    QString VentanaInicial() const override { return QStringLiteral("Base de datos ocupada"); }
    std::unique_ptr<proceso_robot::Sqlite> otra_;
};

TEST_F(ArranqueConLaBaseOcupadaReal, DiceQueEsperaYSePuedeDejarDeEsperar) {
    // SetUp saw the waiting window while the lock is held. Given up: the program ends with the busy code.
    x.Tecla(QStringLiteral("Escape"));
    ASSERT_TRUE(x.ProgramaTerminado(60000)) << x.SalidaPrograma().toStdString();
    EXPECT_EQ(x.Programa().exitCode(), 4);
    ASSERT_TRUE(otra_->Ejecutar(QStringLiteral("COMMIT;")));
    EXPECT_EQ(otra_->Valor(QStringLiteral("SELECT COUNT(*) FROM Control_Acceso")).toInt(), 0);
}

TEST_F(ArranqueConLaBaseOcupadaReal, LiberadaLaBaseElArranqueSigue) {
    ASSERT_TRUE(otra_->Ejecutar(QStringLiteral("COMMIT;")));
    ASSERT_TRUE(x.EsperarVentanaActiva(kPrincipal, 60000)) << x.VentanaActiva().toStdString();
    EXPECT_EQ(otra_->Valor(QStringLiteral("SELECT COUNT(*) FROM Control_Acceso WHERE EGRESO IS NULL")).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Locales, PreciosReales, ::testing::ValuesIn(kLocalesEstacion), NombreLocale);
