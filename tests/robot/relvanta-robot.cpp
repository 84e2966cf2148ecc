// Test driver: the relvanta program as app/main.cpp starts it, then a small script of user actions played on
// its real window, unattended. One phase line per action on stdout ("FASE <action>" before, "HECHO <action>"
// after, flushed), and each message box the program showed ("CAJA <style>|<title>|<text>", line breaks as
// "\n"), so that a test can time a kill and see every box.
//
//   relvanta-robot SCRIPT "@Server=...;@DbName=...;..."
//
// SCRIPT is a file, one action a line ('#' starts a comment):
//   numero N            types N in the number field and leaves it (a stored number opens that relvanta)
//   lista CODE          chooses the price list CODE in the selector
//   grupo CODE          chooses the list group CODE in the selector
//   competidor TEXT     types the first competitor's name
//   cargar              the load button (a new number is reserved, moving on while taken)
//   articulo CODE       types the code in the current row's article cell + Enter
//   precios P1 P2 P3    types the three competitor prices of the current row, each + Enter
//   filtros FAMILY      bulk insertion "Con Filtros" with the family typed in the filter dialog, accepted
//   actualizar          the "Actualizar precios" button (the question answered Yes)
//   espacio N           the database file may grow by N pages more from now on, as if the disk were that
//                       close to full (the program's own connection: its writes fail as on a full disk)
//   finalizar           ticks "Finalizar" (the question answered Yes)
//   grabar              the toolbar's GRABAR (the question answered Yes)
//   nuevo               the toolbar's NUEVO
//   responder A B ...   answers (vb values) for the next boxes, in order; boxes without one take their default
//   cerrar              closes the window (its close box)
//   pendiente COL TEXT  types TEXT into the current row's cell of column COL (articulo, relvanta1) and leaves it
//                       in the editor, without Enter
//   pausar              the next commit of the program's connection stops inside the write, the write lock
//                       held, after printing "ESCRIBIENDO" (the test kills the process there)
//   barrera PATH        waits (events running) until the file PATH exists
//   esperar             lets the window run until it is closed (by a signal), at most a minute
// Each "FASE"/"HECHO" line ends with " @" and the wall-clock time in milliseconds since the epoch.
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <sqlite3.h>

#include <cstdio>
#include <deque>

#include "core/AccesoDatos.h"
#include "components/TulvaBar.h"
#include "framework/Inicio.h"
#include "framework/LineaComandos.h"
#include "framework/ModGlobal.h"
#include "framework/Senales.h"
#include "grid/QvDbGrid.h"
#include "platform/Dialogos.h"
#include "platform/Eventos.h"
#include "platform/FlexGrid.h"
#include "core/Prompt.h"
#include "core/Salida.h"
#include "platform/MensajesEnVentanas.h"
#include "platform/TraduccionesQt.h"
#include "core/Vb.h"
#include "survey/DatosRelvanta.h"
#include "survey/FrmFiltrosCarga.h"
#include "survey/SelectorListas.h"
#include "survey/frmRelvanta.h"

namespace {

namespace Col = DatosRelvanta::Columna;

void Linea(const QString& texto) {
    const QByteArray b = texto.toUtf8();
    std::fwrite(b.constData(), 1, static_cast<size_t>(b.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The boxes shown since the last call, one line each; the answers left are kept.
void InformarCajas() {
    for (const MensajeMostrado& m : ServicioMensajes::Mostrados()) {
        QString texto = m.texto;
        texto.replace(QStringLiteral("\r\n"), QStringLiteral("\\n")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        Linea(QStringLiteral("CAJA %1|%2|%3").arg(m.estilo).arg(m.titulo, texto));
    }
    ServicioMensajes::LimpiarMostrados();
}

QString Hora() { return QStringLiteral(" @%1").arg(QDateTime::currentMSecsSinceEpoch()); }

// The commit hook of "pausar": the transaction never commits; the process waits to be killed.
int DetenerEnEscritura(void*) {
    Linea(QStringLiteral("ESCRIBIENDO"));
    for (;;)
        QThread::sleep(1);
    return 1;
}

class Robot {
public:
    Robot(frmRelvanta& v, QStringList acciones) : v_(v), acciones_(std::move(acciones)) {}

    // Plays every action; false when one could not be played (the reason printed).
    bool Jugar() {
        for (const QString& linea : acciones_) {
            const QString accion = linea.trimmed();
            if (accion.isEmpty() || accion.startsWith(QLatin1Char('#')))
                continue;
            Linea(QStringLiteral("FASE ") + accion + Hora());
            QString error;
            try {
                error = Ejecutar(accion);
            } catch (const ErrorVB& e) {
                error = QStringLiteral("error %1: %2").arg(e.Numero).arg(e.Descripcion);
            }
            DoEvents();
            InformarCajas();
            if (!error.isEmpty()) {
                Linea(QStringLiteral("FALLA ") + accion + QStringLiteral(": ") + error);
                return false;
            }
            Linea(QStringLiteral("HECHO ") + accion + Hora());
            if (v_.Descargada())
                return true;
        }
        return true;
    }

private:
    FlexGrid& G() { return *v_.QvDbGrid1->MsFlexGrid; }

    // Types `texto` into the current cell as a user does: the first key opens the editor, then Enter.
    void EscribirCelda(const QString& texto) {
        int tecla = texto.isEmpty() ? vb::vbKeySpace : texto.at(0).unicode();
        v_.QvDbGrid1_MSFlexGridKeyPress(tecla);
        v_.QvDbGrid1->TxtEdit->Text(texto);
        int codigo = vb::vbKeyReturn, shift = 0;
        v_.QvDbGrid1_txtEditKeyDown(codigo, shift);
    }

    QString Elegir(TipoEntradaLista tipo, const QString& codigo) {
        QStringList entradas;
        for (int i = 0; i < v_.dpdLista->ListCount(); ++i)
            entradas << v_.dpdLista->List(i);
        const int i = EntradaListaPrecios::Buscar(entradas, tipo, codigo);
        if (i < 0)
            return QStringLiteral("no such entry in the selector");
        v_.dpdLista->ListIndex(i);
        return {};
    }

    QString Ejecutar(const QString& accion) {
        const QString verbo = accion.section(QLatin1Char(' '), 0, 0).toLower();
        const QString resto = accion.section(QLatin1Char(' '), 1).trimmed();
        const QStringList args = resto.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (verbo == QLatin1String("numero")) {
            v_.txtFields(frmRelvanta::kNumero).Text(resto);
            bool cancel = false;
            v_.txtFields_Validate(frmRelvanta::kNumero, cancel);
            return cancel ? QStringLiteral("the number was refused") : QString();
        }
        if (verbo == QLatin1String("lista"))
            return Elegir(TipoEntradaLista::Lista, resto);
        if (verbo == QLatin1String("grupo"))
            return Elegir(TipoEntradaLista::Grupo, resto);
        if (verbo == QLatin1String("competidor")) {
            v_.txtFields(frmRelvanta::kCompetidor1).Text(resto);
            return {};
        }
        if (verbo == QLatin1String("cargar")) {
            v_.cmdFiltrar_Click();
            if (!G().Enabled())
                return QStringLiteral("the relvanta was not loaded");
            Linea(QStringLiteral("NUMERO ") + v_.txtFields(frmRelvanta::kNumero).Text());
            return {};
        }
        if (verbo == QLatin1String("articulo")) {
            G().Col(Col::IdArticulo);
            EscribirCelda(resto);
            if (v_.QvDbGrid1->TxtEdit->Visible())
                return QStringLiteral("the article was refused");
            return {};
        }
        if (verbo == QLatin1String("precios")) {
            G().Col(Col::Relvanta1);
            for (const QString& p : args)
                EscribirCelda(p);
            return {};
        }
        if (verbo == QLatin1String("filtros")) {
            EncolarGanchoDialogo([resto](QDialog& q) {
                auto& d = static_cast<FrmFiltrosCarga&>(q);
                d.txtFields(FrmFiltrosCarga::kFamilias).Text(resto);
                d.cmdAceptar->Click();
            });
            // The bulk run's progress, every 100 records, so that a kill can be timed inside it.
            v_.AlAvanzarProceso = [](int n) {
                if (n % 100 == 0)
                    Linea(QStringLiteral("AVANCE %1").arg(n));
            };
            v_.CmdOpcion_Click(frmRelvanta::kConFiltros);
            v_.AlAvanzarProceso = nullptr;
            LimpiarGanchosDialogo();
            return {};
        }
        if (verbo == QLatin1String("actualizar")) {
            v_.CmdActualizaPrecios_Click();
            return {};
        }
        if (verbo == QLatin1String("espacio")) {
            sqlite3* db = gDatos().ManejadorSqlite();
            if (!db)
                return QStringLiteral("not an SQLite connection");
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &st, nullptr);
            const int paginas = st && sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
            sqlite3_finalize(st);
            const QByteArray limite = QStringLiteral("PRAGMA max_page_count = %1").arg(paginas + args.value(0).toInt()).toUtf8();
            if (paginas <= 0 || sqlite3_exec(db, limite.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
                return QStringLiteral("the limit was not set");
            return {};
        }
        if (verbo == QLatin1String("finalizar")) {
            v_.ChkFinalizar->Value(vb::vbChecked);
            return v_.lblFinalizada->Visible() ? QString() : QStringLiteral("the relvanta was not finalized");
        }
        if (verbo == QLatin1String("grabar")) {
            v_.TulvaBar1_Click(TulvaBar::GRABAR);
            return {};
        }
        if (verbo == QLatin1String("nuevo")) {
            v_.TulvaBar1_Click(TulvaBar::NUEVO);
            return {};
        }
        if (verbo == QLatin1String("responder")) {
            std::deque<int> r;
            for (const QString& a : args)
                r.push_back(a.toInt());
            ServicioMensajes::Guionizar(std::move(r));
            return {};
        }
        if (verbo == QLatin1String("pendiente")) {
            const QString columna = args.value(0).toLower();
            G().Col(columna == QLatin1String("articulo") ? Col::IdArticulo : Col::Relvanta1);
            const QString texto = resto.section(QLatin1Char(' '), 1);
            int tecla = texto.at(0).unicode();
            v_.QvDbGrid1_MSFlexGridKeyPress(tecla);
            v_.QvDbGrid1->TxtEdit->Text(texto);
            return v_.QvDbGrid1->TxtEdit->Visible() ? QString() : QStringLiteral("the editor did not open");
        }
        if (verbo == QLatin1String("pausar")) {
            sqlite3* db = gDatos().ManejadorSqlite();
            if (!db)
                return QStringLiteral("not an SQLite connection");
            sqlite3_commit_hook(db, DetenerEnEscritura, nullptr);
            return {};
        }
        if (verbo == QLatin1String("barrera")) {
            QElapsedTimer t;
            t.start();
            while (!QFileInfo::exists(resto) && t.elapsed() < 60000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            return QFileInfo::exists(resto) ? QString() : QStringLiteral("the barrier never opened");
        }
        if (verbo == QLatin1String("esperar")) {
            QElapsedTimer t;
            t.start();
            while (!v_.Descargada() && t.elapsed() < 60000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
            return {};
        }
        if (verbo == QLatin1String("cerrar")) {
            v_.close();
            return v_.Descargada() ? QString() : QStringLiteral("the window stayed open");
        }
        return QStringLiteral("unknown action");
    }

    frmRelvanta& v_;
    QStringList acciones_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: relvanta-robot SCRIPT CONNECTION\n", stderr);
        return 2;
    }
    QStringList acciones;
    {
        QFile f(QString::fromLocal8Bit(argv[1]));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            std::fprintf(stderr, "cannot read %s\n", argv[1]);
            return 2;
        }
        acciones = QTextStream(&f).readAll().split(QLatin1Char('\n'));
    }
    // The program's own command line is what follows the script.
    std::vector<char*> argumentos{argv[0]};
    for (int i = 2; i < argc; ++i)
        argumentos.push_back(argv[i]);
    int cuenta = static_cast<int>(argumentos.size());
    argumentos.push_back(nullptr);

    RegistrarArgumentosProceso(cuenta, argumentos.data());
    QApplication app(cuenta, argumentos.data());
    InstalarMensajesEnVentanas();
    QApplication::setApplicationName(QStringLiteral("relvanta"));
    QApplication::setApplicationVersion(QLatin1String(VersionPrograma));
    InstalarTraduccionesQt();
    // The program's name (its access grant and error rows go by it), whatever this file is called.
    FijarNombreEjecutable(QStringLiteral("relvanta"));
    ServicioMensajes::Guionizar();
    // The start-up ends the process itself on a refused connection or user: its boxes still get printed.
    RegistrarAccionSalida([] {
        InformarCajas();
        Linea(QStringLiteral("FASE fin (terminado por el programa)"));
    });

    CerrarAlRecibirSenal(nullptr);
    Linea(QStringLiteral("FASE inicio"));
    frmRelvanta ventana;
    ventana.Show();
    InformarCajas();
    if (ventana.Descargada()) {
        Linea(QStringLiteral("FASE fin 0"));
        return 0;
    }
    if (!gDatos().Conectado()) {
        Linea(QStringLiteral("FASE fin 1"));
        return 1;
    }
    Linea(QStringLiteral("FASE ventana"));
    QTimer::singleShot(0, &ventana, [&ventana] { CerrarAlRecibirSenal(&ventana); });
    bool jugado = true;
    QTimer::singleShot(0, &ventana, [&] {
        Robot robot(ventana, acciones);
        jugado = robot.Jugar();
        if (!ventana.Descargada())
            ventana.close();
        InformarCajas();
    });
    const int codigo = app.exec();
    CerrarAlRecibirSenal(nullptr);
    InformarCajas();
    const int fin = codigo != 0 ? codigo : (jugado ? 0 : 3);
    Linea(QStringLiteral("FASE fin %1").arg(fin));
    return fin;
}
