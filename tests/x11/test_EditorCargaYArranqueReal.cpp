// The grid's editor box and the keys typed ahead across a load, and a start refused on a read-only file, on the
// shipped program on a real X server, driven only by keys and clicks sent through the server; what it did is
// read back from the database and from the file's folder.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

#include "GrillaEnPantalla.h"
#include "framework/ComprobacionBase.h"

namespace {

using namespace grilla_en_pantalla;

const QString kFiltros = QStringLiteral("Filtros de Carga");
const QString kAvisoOperador = QStringLiteral("Aviso al Operador");
const QPoint kGrillaVacia(600, 600);   // below the rows: gives the grid the focus, keeps its current cell

// A text as xdotool's key names, "\n" as Return.
QStringList Teclas(const QString& texto) {
    QStringList r;
    for (const QChar c : texto)
        r << (c == u'\n' ? QStringLiteral("Return") : QString(c));
    return r;
}

class EditorYCargaReal : public GrillaEnPantalla {
protected:
    QString DeLaRelvanta(int numero) const { return QStringLiteral(" FROM V_MV_RELVANTA WHERE IdRelvanta = %1").arg(numero); }
};

// One burst at a barcode scanner's speed from the program's start: the header field by field (Enter on the
// observations goes to the load button, the next Enter presses it), then an article and its three prices. The
// keys typed while the load works are kept and reach the grid after it, in their order: the article is stored
// with its prices.
TEST_F(EditorYCargaReal, LasTeclasTecleadasMientrasCargaLleganALaGrilla) {
    proceso_robot::Sqlite db(base);
    const int numero = ProximoNumero();
    ASSERT_TRUE(x.Teclas(Teclas(QStringLiteral("\n\n\nA\nB\n\nC\nO\n\n1004\n14\n24\n34\n")), 0));
    const QString fila = DeLaRelvanta(numero) + QStringLiteral(" AND trim(IdArticulo) = '1004'");
    ASSERT_TRUE(EsperarValor(QStringLiteral("SELECT Relvanta3") + fila, 34, 60000))
        << x.VentanaActiva().toStdString() << " | "
        << db.Valor(QStringLiteral("SELECT group_concat(trim(IdArticulo) || ':' || Relvanta1 || '/' || Relvanta2 || '/' || "
                                   "Relvanta3 || ':' || Competidor1 || Competidor2 || Competidor3 || Observaciones, ' ')") +
                    DeLaRelvanta(numero))
               .toString()
               .toStdString()
        << " | reservas " << Reservas(Numero8(numero));
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT Relvanta1 || '/' || Relvanta2") + fila).toString(), QStringLiteral("14/24"));
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT Competidor1 || Competidor2 || Competidor3 || Observaciones") + fila).toString(),
              QStringLiteral("ABCO"));
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT COUNT(*)") + DeLaRelvanta(numero)).toInt(), 1);
}

// Enter opens the editor on the empty code cell of a new relvanta, and F6 comes right after it: the bulk
// insertion reloads the grid under the open editor. The editor is closed before the reload, its empty text
// dropped; every article handled is stored with its code (none with an empty one, none twice, each row's
// description its article's), also once the grid takes the focus again.
TEST_F(EditorYCargaReal, UnaCargaMasivaConElEditorAbiertoGuardaCadaArticuloConSuCodigo) {
    proceso_robot::Sqlite db(base);
    const int numero = ProximoNumero();
    EncabezadoNuevo();
    ASSERT_TRUE(EsperarValor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = 'FRRV' AND NUMERO = '%1'")
                                 .arg(Numero8(numero)),
                             1));
    ASSERT_TRUE(EsperarQuieto());
    ASSERT_TRUE(x.Teclas({QStringLiteral("Return"), QStringLiteral("F6")}, 0));
    ASSERT_TRUE(x.EsperarVentanaActiva(kFiltros));
    x.Escribir(QStringLiteral("CER"));
    x.Tecla(QStringLiteral("alt+a"));
    ASSERT_TRUE(x.EsperarVentanaActiva(kAvisoOperador, 60000));
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(x.EsperarVentanaActiva(kPrincipal));
    ASSERT_TRUE(EsperarQuieto());
    x.ClicEnVentana(kGrillaVacia.x(), kGrillaVacia.y());
    ASSERT_TRUE(EsperarQuieto());

    const QString filas = QStringLiteral(" FROM V_MV_RELVANTA r LEFT JOIN V_MA_ARTICULOS a ON a.IDARTICULO = r.IdArticulo "
                                         "WHERE r.IdRelvanta = %1").arg(numero);
    const int cuantas = db.Valor(QStringLiteral("SELECT COUNT(*)") + filas).toInt();
    EXPECT_GT(cuantas, 5);
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT COUNT(*)") + filas + QStringLiteral(" AND trim(r.IdArticulo) = ''")).toInt(), 0);
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT COUNT(DISTINCT r.IdArticulo)") + filas).toInt(), cuantas);
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT COUNT(*)") + filas +
                       QStringLiteral(" AND (a.IDARTICULO IS NULL OR a.idfamilia <> 'CER' OR a.DESCRIPCION <> r.DescripcionArticulo)"))
                  .toInt(),
              0);
}

// A competitor price typed and left in the editor, then the grid's next page asked for with a click: the text
// is stored in the row it was typed on, before the page changes, and in no row of the next page.
TEST_F(EditorYCargaReal, UnTextoDelEditorVaASuFilaAunqueLaGrillaCambieDePagina) {
    proceso_robot::Sqlite db(base);
    const int numero = RelvantaGuardada(45);
    ASSERT_TRUE(AbrirRelvanta(numero));
    QList<qlonglong> ids;
    for (const auto& f : db.Filas(QStringLiteral("SELECT ID") + DeLaRelvanta(numero) + QStringLiteral(" ORDER BY ID")))
        ids << f[0].toLongLong();
    ASSERT_EQ(ids.size(), 45);
    int mx = 0, my = 0, ma = 0, mh = 0;
    ASSERT_TRUE(x.MarcoVentanaActiva(mx, my, ma, mh));

    // Row 3, the first competitor's price (column 7), typed and not stored.
    x.ClicEnVentana(kPrimeraFila.x(), kPrimeraFila.y());
    ASSERT_TRUE(EsperarQuieto());
    x.Teclas(QStringList(2, QStringLiteral("Down")) + QStringList(6, QStringLiteral("Right")));
    x.Escribir(QStringLiteral("777"));
    ASSERT_TRUE(x.EsperarReposo());
    x.ClicEnVentana(BotonSiguiente(mh).x(), BotonSiguiente(mh).y());
    ASSERT_TRUE(EsperarQuieto());
    x.ClicEnVentana(kPrimeraFila.x(), kPrimeraFila.y());
    ASSERT_TRUE(EsperarQuieto());
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT Relvanta1") + DeLaRelvanta(numero) + QStringLiteral(" AND ID = %1").arg(ids[2])).toInt(), 777);
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT COUNT(*)") + DeLaRelvanta(numero) + QStringLiteral(" AND Relvanta1 <> 0")).toInt(), 1);
}

// The editor opened with Enter over a competitor's price of a stored relvanta, its text left as the cell's, and
// the window reset by New (F3) or by Save (F12, its question and message answered): the box goes with the rows
// it was over. The next new relvanta, loaded with Enter, stores nothing of it (no row without an article), and
// the stored relvanta keeps its rows.
TEST_F(EditorYCargaReal, UnEditorAbiertoNoPasaALaRelvantaSiguiente) {
    proceso_robot::Sqlite db(base);
    const QString filas2 = QStringLiteral("SELECT COUNT(*)") + DeLaRelvanta(2);
    const int antes2 = db.Valor(filas2).toInt();
    ASSERT_GT(antes2, 0);
    const struct {
        const char* orden;
        QStringList teclas;
        QStringList ventanas;   // the boxes the command shows, each answered with Enter
    } casos[] = {
        {"Nuevo", {QStringLiteral("F3")}, {}},
        {"Grabar", {QStringLiteral("F12")}, {QStringLiteral("ATENCIÓN"), QStringLiteral("Aviso al Usuario")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.orden);
        ASSERT_TRUE(AbrirRelvanta(2));
        x.ClicEnVentana(kPrimeraFila.x(), kPrimeraFila.y());
        ASSERT_TRUE(EsperarQuieto());
        x.Teclas(QStringList(6, QStringLiteral("Right")) + QStringList{QStringLiteral("Return")});
        ASSERT_TRUE(EsperarQuieto());
        x.Teclas(c.teclas);
        for (const QString& v : c.ventanas) {
            ASSERT_TRUE(x.EsperarVentanaActiva(v)) << x.VentanaActiva().toStdString();
            x.Tecla(QStringLiteral("Return"));
        }
        ASSERT_TRUE(x.EsperarVentanaActiva(kPrincipal));
        ASSERT_TRUE(EsperarQuieto());
        EncabezadoNuevo();
        ASSERT_TRUE(PantallaX::Esperar([&] { return Reservas() == 1; }))
            << x.VentanaActiva().toStdString() << " | " << x.SalidaPrograma().toStdString();
        ASSERT_TRUE(EsperarQuieto());
        const int numero = db.Valor(QStringLiteral("SELECT CAST(NUMERO AS INTEGER) FROM V_MV_CTROL_CPTE WHERE TC = 'FRRV' "
                                                   "AND trim(COALESCE(USUARIO, '')) <> ''"))
                               .toInt();
        EXPECT_EQ(db.Valor(QStringLiteral("SELECT COUNT(*)") + DeLaRelvanta(numero)).toInt(), 0)
            << db.Valor(QStringLiteral("SELECT group_concat('[' || IdArticulo || ']:' || Relvanta1, ' ')") + DeLaRelvanta(numero))
                   .toString()
                   .toStdString();
        EXPECT_EQ(db.Valor(filas2).toInt(), antes2);
        // Back to a new relvanta in header mode for the next case.
        x.Tecla(QStringLiteral("F3"));
        ASSERT_TRUE(PantallaX::Esperar([&] { return Reservas() == 0; }))
            << x.VentanaActiva().toStdString() << " | " << x.SalidaPrograma().toStdString();
        ASSERT_TRUE(EsperarQuieto());
    }
}

// The program started on a file this user cannot write, as another user would be: not as the superuser, who
// writes read-only files anyway (a user namespace without privileges over the files takes them away).
class ArranqueSoloLecturaReal : public ::testing::Test {
protected:
    void SetUp() override {
        programa = ProgramaDeLaConstruccion(QStringLiteral("app/relvanta"));
        const QString crear = ProgramaDeLaConstruccion(QStringLiteral("app/relvanta-creardb"));
        if (programa.isEmpty() || crear.isEmpty())
            RV_OMITIR_SIN("the programs are not built");
        if (const QString f = PantallaX::Faltantes(); !f.isEmpty())
            RV_SIN_PANTALLA_X(f.toStdString());
        if (geteuid() == 0 && (unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"))).isEmpty())
            RV_OMITIR_SIN("unshare (util-linux): the superuser needs it to start the program without its privileges");
        ASSERT_TRUE(dir.isValid());
        base = dir.filePath(QStringLiteral("demo.db"));
        QProcess p;
        p.start(crear, {base, RutaFuente() + QStringLiteral("/db/schema.sql"), RutaFuente() + QStringLiteral("/db/demo.sql")});
        ASSERT_TRUE(p.waitForFinished(60000) && p.exitCode() == 0) << p.readAllStandardError().toStdString();
        ASSERT_TRUE(x.Iniciar()) << x.Error().toStdString();
    }

    // Runs `programa` with `argumentos` without the superuser's privileges over files.
    bool Iniciar(const QString& programa, const QStringList& argumentos) {
        if (unshare.isEmpty())
            return x.IniciarPrograma(programa, argumentos);
        return x.IniciarPrograma(unshare, QStringList{QStringLiteral("-U"), programa} + argumentos);
    }
    bool Arrancar() { return Iniciar(programa, {proceso_robot::Conexion(base)}); }
    QStringList Archivos() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    int Accesos() { return proceso_robot::Sqlite(base).Valor(QStringLiteral("SELECT COUNT(*) FROM Control_Acceso")).toInt(); }
    bool SoloLectura(bool si) {
        return QFile::setPermissions(base, si ? QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther
                                              : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                                    QFileDevice::ReadOther);
    }
    // The main window, its entry row written, then closed with its close box.
    void ArrancaYRegistraSuIngreso() {
        const int antes = Accesos();
        ASSERT_TRUE(Arrancar());
        ASSERT_TRUE(x.EsperarVentanaActiva(QStringLiteral("Carga de Relvanta"), 30000))
            << x.VentanaActiva().toStdString() << " " << x.SalidaPrograma().toStdString();
        EXPECT_EQ(Accesos(), antes + 1);
        int fx = 0, fy = 0, fa = 0, fh = 0;
        ASSERT_TRUE(x.MarcoVentanaActiva(fx, fy, fa, fh));
        x.Clic(fx + fa - 10, fy + 8);
        ASSERT_TRUE(x.ProgramaTerminado(30000)) << x.SalidaPrograma().toStdString();
    }

    QTemporaryDir dir;
    QString programa, base, unshare;
    PantallaX x;
};

// A side file an earlier run left read-only beside a fresh file (a reader while the file was read-only: SQLite
// gives it the file's permissions): the start writes its entry row. Refused on the read-only file, a start
// leaves nothing beside it, however long its message stays up (past the longest hold of the start's early
// integrity check); made writable, the next start writes its entry row.
TEST_F(ArranqueSoloLecturaReal, UnArranqueRechazadoNoDejaNadaYElSiguienteRegistraSuIngreso) {
    const QString shm = base + QStringLiteral("-shm");
    ASSERT_TRUE(SoloLectura(true));
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    ASSERT_FALSE(sqlite3.isEmpty()) << "sqlite3 (scripts/install-deps.sh)";
    QProcess lector;
    const QStringList args{QStringLiteral("-readonly"), base, QStringLiteral("SELECT COUNT(*) FROM Control_Acceso;")};
    if (unshare.isEmpty())
        lector.start(sqlite3, args);
    else
        lector.start(unshare, QStringList{QStringLiteral("-U"), sqlite3} + args);
    ASSERT_TRUE(lector.waitForFinished(30000));
    ASSERT_TRUE(SoloLectura(false));
    ASSERT_TRUE(QFileInfo::exists(shm)) << lector.readAllStandardError().toStdString();
    ASSERT_FALSE(QFileInfo(shm).permissions() & QFileDevice::WriteOwner);
    ASSERT_NO_FATAL_FAILURE(ArrancaYRegistraSuIngreso());

    const QStringList antes = Archivos();
    ASSERT_TRUE(SoloLectura(true));
    ASSERT_TRUE(Arrancar());
    ASSERT_TRUE(x.EsperarVentanaActiva(QStringLiteral("Error de conexión"), 30000))
        << x.VentanaActiva().toStdString() << " " << x.SalidaPrograma().toStdString();
    EXPECT_FALSE(PantallaX::Esperar([&] { return Archivos() != antes; }, kRetencionMaximaMs + 1500))
        << Archivos().join(QLatin1Char(' ')).toStdString();
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(x.ProgramaTerminado(30000));
    EXPECT_EQ(x.Programa().exitCode(), 1);
    EXPECT_EQ(Archivos().join(QLatin1Char(' ')).toStdString(), antes.join(QLatin1Char(' ')).toStdString());

    ASSERT_TRUE(SoloLectura(false));
    ASSERT_NO_FATAL_FAILURE(ArrancaYRegistraSuIngreso());
}

}  // namespace
