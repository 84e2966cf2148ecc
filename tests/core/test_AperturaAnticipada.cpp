// A connection opened ahead of Conectar (AccesoDatos::AnticiparApertura), readied and its schema read on a
// thread of its own: Conectar takes it over when it opens the same file, drops it otherwise, and reports
// whatever that thread met exactly as it reports it when it does the work itself.
#include "support/BaseDePrueba.h"

#include "core/AccesoDatos.h"
#include "core/Prompt.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <set>

namespace {

const QString kTablasApertura = QStringLiteral(
    "CREATE TABLE CAJAS (IDCAJAS TEXT COLLATE SQLSRV PRIMARY KEY, DESCRIPCION TEXT COLLATE SQLSRV);"
    "INSERT INTO CAJAS VALUES ('   1', 'CAJA 1');"
    "CREATE INDEX IX_CAJAS ON CAJAS (DESCRIPCION);");

std::set<QString> Conexiones() {
    const QStringList l = QSqlDatabase::connectionNames();
    return {l.begin(), l.end()};
}

// The Qt connections that were not there `antes`.
QStringList Nuevas(const std::set<QString>& antes) {
    QStringList r;
    for (const QString& n : Conexiones())
        if (!antes.count(n))
            r << n;
    return r;
}

QByteArray Huella(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

class Guion {
public:
    Guion() {
        ServicioMensajes::Guionizar();
        ServicioMensajes::LimpiarMostrados();
    }
    ~Guion() { ServicioMensajes::DejarDeGuionizar(); }
};

// What a Conectar that shows its failure left: its result, the error collection and the messages shown.
struct Resultado {
    bool conectado = false;
    QString error;
    long nativo = 0;
    QStringList mostrados;
};

Resultado Conectar(const QString& base, bool anticipar) {
    Guion g;
    AccesoDatos d;
    if (anticipar) {
        d.AnticiparApertura(base);
        // Opening ahead reports nothing itself.
        EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
    }
    d.setBaseDatos(base);
    Resultado r;
    r.conectado = d.Conectar(false, 3, QString(), true, true);
    if (!d.Errores().Vacia()) {
        r.error = d.Errores()[0].Descripcion;
        r.nativo = d.Errores()[0].NumeroNativo;
    }
    for (const auto& m : ServicioMensajes::Mostrados())
        r.mostrados << m.texto;
    return r;
}

}  // namespace

TEST(AperturaAnticipada, ConectarTomaLaConexionAbiertaAntesYDescartaLaQueNoUsa) {
    BaseDePrueba a({}, {kTablasApertura}, false), b({}, {kTablasApertura}, false);
    ASSERT_TRUE(a.Valida() && b.Valida());
    const std::set<QString> antes = Conexiones();

    {
        // The same file: the connection opened ahead is the one used, schema read and ready to write.
        AccesoDatos d;
        d.AnticiparApertura(a.Ruta());
        d.AnticiparApertura(a.Ruta());   // once only
        const QStringList abierta = Nuevas(antes);
        ASSERT_EQ(abierta.size(), 1);
        const QVariant h = QSqlDatabase::database(abierta[0], false).driver()->handle();
        d.setBaseDatos(a.Ruta());
        ASSERT_TRUE(d.Conectar(false, 3, QString(), true, false)) << d.Errores()[0].Descripcion.toStdString();
        // Not closed and opened again.
        EXPECT_EQ(Nuevas(antes), abierta);
        EXPECT_EQ(d.ManejadorSqlite(), *static_cast<sqlite3* const*>(h.constData()));
        d.Ejecutar(QStringLiteral("INSERT INTO CAJAS VALUES ('   2', 'caja 2')"));
        Recordset rs;
        d.ObtenerRecordset(QStringLiteral("SELECT COUNT(*) FROM CAJAS WHERE DESCRIPCION = 'CAJA 2'"), rs);
        EXPECT_EQ(rs.Valor(0).toInt(), 1);   // the collation the column declares, registered on its thread
        d.ObtenerRecordset(QStringLiteral("PRAGMA journal_mode"), rs);
        EXPECT_EQ(rs.Texto(0), QStringLiteral("wal"));
        d.Desconectar();
        EXPECT_EQ(Conexiones(), antes);
    }
    {
        // Another file: that one is opened, the one opened ahead is closed.
        AccesoDatos d;
        d.AnticiparApertura(a.Ruta());
        d.setBaseDatos(b.Ruta());
        ASSERT_TRUE(d.Conectar(false, 3, QString(), true, false));
        EXPECT_EQ(QFileInfo(QString::fromUtf8(sqlite3_db_filename(d.ManejadorSqlite(), "main"))).canonicalFilePath(),
                  QFileInfo(b.Ruta()).canonicalFilePath());
        EXPECT_EQ(Conexiones().size(), antes.size() + 1);
    }
    EXPECT_EQ(Conexiones(), antes);
    {
        // A login the user cancels: nothing connected, nothing left open.
        Guion g;
        ServicioMensajes::GuionizarLogins({std::nullopt});
        AccesoDatos d;
        d.AnticiparApertura(a.Ruta());
        d.setBaseDatos(a.Ruta());
        EXPECT_FALSE(d.Conectar(true, 3, QString(), true, false));
        EXPECT_EQ(Conexiones(), antes);
    }
    {
        // Never connected: closed with the instance.
        AccesoDatos d;
        d.AnticiparApertura(a.Ruta());
    }
    EXPECT_EQ(Conexiones(), antes);
    // Nothing for a connected instance or what names no file.
    {
        auto d = a.Abrir();
        const std::set<QString> abiertas = Conexiones();
        d->AnticiparApertura(b.Ruta());
        AccesoDatos otra;
        otra.AnticiparApertura(QStringLiteral("SRV01"));
        otra.AnticiparApertura(QStringLiteral(":memory:"));
        EXPECT_EQ(Conexiones(), abiertas);
    }
}

// Every file the connection refuses, met by the thread that readies it or reads its schema, or before it
// starts: the same result, error, native number and message as without opening ahead, shown by Conectar
// alone, and the file left as it was.
TEST(AperturaAnticipada, UnFalloSeInformaIgualQueSinAbrirAntes) {
    QTemporaryDir dir;
    BaseDePrueba malFormada({}, {kTablasApertura}, false), sana({}, {kTablasApertura}, false);
    ASSERT_TRUE(malFormada.EjecutarSqlite(QStringLiteral(
        "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = 'CREATE TABLE CAJAS (' WHERE name = 'CAJAS'; "
        "PRAGMA writable_schema = OFF;")));
    const QString texto = dir.filePath(QStringLiteral("texto.db"));
    {
        QFile f(texto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("esto no es una base de datos, aunque sea largo ").repeated(100));
    }
    const QString carpeta = dir.filePath(QStringLiteral("carpeta.db"));
    ASSERT_TRUE(QDir().mkpath(carpeta));
    struct Caso {
        QString base;
        const char* mensaje;   // part of the error
    };
    const Caso casos[] = {
        {malFormada.Ruta(), "no es una base de datos utilizable"},
        {texto, "no es una base de datos SQLite"},
        {QStringLiteral("file:") + sana.Ruta() + QStringLiteral("?mode=ro"), "solo lectura"},
        {dir.filePath(QStringLiteral("no_existe.db")), "No existe"},
        {carpeta, "no es un archivo"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.base.toStdString());
        const std::set<QString> antes = Conexiones();
        const QByteArray huella = Huella(malFormada.Ruta()), huellaTexto = Huella(texto);
        const Resultado sin = Conectar(c.base, false);
        const Resultado con = Conectar(c.base, true);
        EXPECT_FALSE(con.conectado);
        EXPECT_TRUE(con.error.contains(QLatin1String(c.mensaje))) << con.error.toStdString();
        EXPECT_EQ(con.conectado, sin.conectado);
        EXPECT_EQ(con.error, sin.error);
        EXPECT_EQ(con.nativo, sin.nativo);
        EXPECT_EQ(con.mostrados, sin.mostrados);
        EXPECT_EQ(con.mostrados.size(), 1);
        EXPECT_EQ(Conexiones(), antes);
        EXPECT_EQ(Huella(malFormada.Ruta()), huella);
        EXPECT_EQ(Huella(texto), huellaTexto);
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("no_existe.db"))));
    }
}
