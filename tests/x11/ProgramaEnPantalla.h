#pragma once
// The shipped program started on a real X server over a fresh demo database, for tests that drive it only
// with keys and clicks sent through the server and read back from the database what it did.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QVariant>

#include <cctype>
#include <clocale>
#include <string>

#include "app/ProcesoRobot.h"
#include "support/AplicacionPrueba.h"
#include "support/PantallaX.h"
#include "support/RutaFuente.h"
#include "support/Omitir.h"

class ProgramaEnPantalla : public ::testing::Test {
protected:
    static inline const QString kPrincipal = QStringLiteral("Carga de Relvanta");

    void SetUp() override {
        programa = ProgramaDeLaConstruccion(QStringLiteral("app/relvanta"));
        const QString crear = ProgramaDeLaConstruccion(QStringLiteral("app/relvanta-creardb"));
        if (programa.isEmpty() || crear.isEmpty())
            RV_OMITIR_SIN("the programs are not built");
        if (const QString f = PantallaX::Faltantes(); !f.isEmpty())
            RV_SIN_PANTALLA_X(f.toStdString());
        ASSERT_TRUE(dir.isValid());
        base = dir.filePath(QStringLiteral("demo.db"));
        QProcess p;
        p.start(crear, {base, RutaFuente() + QStringLiteral("/db/schema.sql"), RutaFuente() + QStringLiteral("/db/demo.sql")});
        ASSERT_TRUE(p.waitForFinished(60000) && p.exitCode() == 0) << p.readAllStandardError().toStdString();
        ASSERT_NO_FATAL_FAILURE(AntesDeIniciar());
        ASSERT_TRUE(x.Iniciar()) << x.Error().toStdString();
        if (const QString l = Locale(); !l.isEmpty()) {
            if (!LocaleDisponible(l))
                RV_OMITIR_SIN(("the locale " + l + " (scripts/install-deps.sh generates it)").toStdString());
            x.Locale(l);
        }
        ASSERT_TRUE(x.IniciarPrograma(programa, ArgumentosIniciales()));
        ASSERT_TRUE(x.EsperarVentanaActiva(VentanaInicial(), 30000))
            << x.VentanaActiva().toStdString() << " " << x.SalidaPrograma().toStdString();
    }

    // The workstation's locale the program runs under ("" the environment's): the users' are es_AR.UTF-8.
    virtual QString Locale() const { return {}; }
    static bool LocaleDisponible(const QString& l) {
        const std::string antes = std::setlocale(LC_ALL, nullptr);
        const bool hay = std::setlocale(LC_ALL, l.toUtf8().constData()) != nullptr;
        std::setlocale(LC_ALL, antes.c_str());
        return hay;
    }

    // A test's own changes to the fresh demo database before the program opens it.
    virtual void AntesDeIniciar() {}
    // The window the program shows first, and the command line it is started with.
    virtual QString VentanaInicial() const { return kPrincipal; }
    virtual QStringList ArgumentosIniciales() const { return {proceso_robot::Conexion(base)}; }

    // Waits until the query's first value reads `esperado`.
    bool EsperarValor(const QString& sql, const QVariant& esperado, int msMax = 20000) {
        proceso_robot::Sqlite db(base);
        QVariant ultimo;
        const bool ok = PantallaX::Esperar([&] { return (ultimo = db.Valor(sql)).toString() == esperado.toString(); }, msMax);
        if (!ok)
            ADD_FAILURE() << sql.toStdString() << " gave " << ultimo.toString().toStdString() << ", not "
                          << esperado.toString().toStdString();
        return ok;
    }

    // The number a new relvanta gets, and it as the reservations store it.
    int ProximoNumero() {
        return proceso_robot::Sqlite(base).Valor(QStringLiteral("SELECT COALESCE(MAX(IdRelvanta), 0) + 1 FROM V_MV_RELVANTA")).toInt();
    }
    static QString Numero8(int numero) { return QStringLiteral("%1").arg(numero, 8, 10, QLatin1Char('0')); }
    // Reservations of survey numbers held by someone (all of them with `numero8` empty).
    int Reservas(const QString& numero8 = {}) {
        QString sql = QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = 'FRRV' AND trim(COALESCE(USUARIO, '')) <> ''");
        if (!numero8.isEmpty())
            sql += QStringLiteral(" AND NUMERO = '%1'").arg(numero8);
        return proceso_robot::Sqlite(base).Valor(sql).toInt();
    }

    // A new relvanta's header from the number box, field by field with Enter: the number left empty, the
    // load date (`fecha`, or the one offered), the list, competitors 1 and 2, the group, competitor 3 and
    // the observations; the last Enter presses the load button.
    void EncabezadoNuevo(const QString& fecha = {}) {
        x.Tecla(QStringLiteral("Return"));
        if (!fecha.isEmpty())
            x.Escribir(fecha);
        x.Teclas({QStringLiteral("Return"), QStringLiteral("Return")});
        x.Escribir(QStringLiteral("Coto"));
        x.Tecla(QStringLiteral("Return"));
        x.Escribir(QStringLiteral("Disco"));
        x.Teclas({QStringLiteral("Return"), QStringLiteral("Return")});
        x.Escribir(QStringLiteral("Vea"));
        x.Tecla(QStringLiteral("Return"));
        x.Escribir(QStringLiteral("ronda de diciembre"));
        x.Teclas({QStringLiteral("Return"), QStringLiteral("Return")});
    }

    // Clicks the active window's close box.
    bool CajaDeCierre() {
        int fx = 0, fy = 0, fa = 0, fh = 0;
        if (!x.MarcoVentanaActiva(fx, fy, fa, fh))
            return false;
        x.Clic(fx + fa - 10, fy + 8);
        return true;
    }

    QTemporaryDir dir;
    QString programa, base;
    PantallaX x;
};

// A suite of the shipped program under each workstation locale the tests cover: C and the users' es_AR.UTF-8
// (decimal comma). INSTANTIATE_TEST_SUITE_P(Locales, <suite>, ::testing::ValuesIn(kLocalesEstacion)).
inline const char* const kLocalesEstacion[] = {"C", "es_AR.UTF-8"};
template <class Base>
class EnLocale : public Base, public ::testing::WithParamInterface<const char*> {
protected:
    QString Locale() const override { return QString::fromLatin1(this->GetParam()); }
    bool ComaDecimal() const { return Locale().startsWith(QLatin1String("es_")); }
};
inline std::string NombreLocale(const ::testing::TestParamInfo<const char*>& i) {
    std::string n = i.param;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return n;
}
