#include "framework/Finalizacion.h"

#include <QFileInfo>
#include <QIcon>
#include <QWidget>

#include "core/AccesoDatos.h"
#include "core/ArchivoIni.h"
#include "components/Reportes.h"
#include "core/Terminal.h"
#include "components/TulvaBar.h"
#include "components/Utilidades.h"
#include "components/VentanaProgreso.h"
#include "framework/ComprobacionBase.h"
#include "framework/ControlAcceso.h"
#include "framework/Inicio.h"
#include "framework/ModGlobal.h"
#include "platform/BarraEstado.h"
#include "core/Errores.h"
#include "platform/Eventos.h"
#include "core/Vb.h"

namespace {

// Nothing below is worth a question to the user: a window that cannot take its icon, look or toolbar
// style, or a status panel that cannot show its text, opens without it. A failing step is logged
// (SoloAlRegistro) and the next one runs.

bool EsVentanaMdi(const QWidget* v) {
    return vb::IgualTexto(QString::fromLatin1(v->metaObject()->className()), QStringLiteral("FRMMDI")) ||
           vb::IgualTexto(v->objectName(), QStringLiteral("FRMMDI"));
}

}  // namespace

void ConfigurarFormulario(QWidget* ventana) {
    if (!ventana) return;
    const ServicioError cosmetico = SoloAlRegistro(QStringLiteral("ConfigurarFormulario"));
    EjecutarPasos({{[&] {
        // A name without a suffix makes QIcon load the whole MIME database to guess the format: asked only
        // when the resource is there.
        const QString recurso = QStringLiteral(":/ICONQUORVEL");
        QIcon icono;
        if (QFileInfo::exists(recurso)) icono = QIcon(recurso);
        if (icono.isNull()) {
            // Only the program's own folder: a file that happens to lie in the current folder is not loaded.
            const QString archivo = CarpetaAplicacion() + QStringLiteral("quorvel.ico");
            if (!CarpetaAplicacion().isEmpty() && QFileInfo(archivo).isFile()) icono = QIcon(archivo);
        }
        if (!icono.isNull()) ventana->setWindowIcon(icono);
    }}}, cosmetico);
    if (EsVentanaMdi(ventana)) return;
    std::vector<Paso> pasos = {{[ventana] { gUtil().AspectoFormulario(ventana); }}};
    for (const char* nombre : {"TulvaBar1", "TBarRep1", "Util0011"})
        pasos.push_back({[ventana, nombre] {
            QObject* control = ventana->findChild<QObject*>(QString::fromLatin1(nombre));
            if (!control) return;
            const int estilo = static_cast<int>(gFlatToolbars);
            if (auto* barra = qobject_cast<TulvaBar*>(control)) barra->Style(estilo);
            else control->setProperty("StyleBar", estilo);
        }});
    // The look applied and painted; keys typed meanwhile wait for the window (it may be opening from a key).
    pasos.push_back({[] { DoEventsSinEntrada(); }});
    EjecutarPasos(pasos, cosmetico);
}

void AgregarPanelesFamilia(BarraEstado& barra) {
    Paneles& p = barra.Panels();
    p.Add(QStringLiteral("MENSAJE"), {}, 2400, vb::sbrSpring);
    p.Add(QStringLiteral("SERVER"), {}, 1800, vb::sbrContents);
    p.Add(QStringLiteral("BASEDEDATOS"), {}, 2400, vb::sbrContents);
    p.Add(QStringLiteral("USUARIO"), {}, 1500, vb::sbrContents);
    p.Add(QStringLiteral("CAJA"), {}, 1500, vb::sbrContents);
    p.Add(QStringLiteral("VERSION"), {}, 1100, vb::sbrContents);
}

void IniciarBarraEstado(BarraEstado& barra, const QString& mensaje) {
    const ServicioError cosmetico = SoloAlRegistro(QStringLiteral("IniciarBarraEstado"));
    auto texto = [&](const char* clave, const QString& t, bool conAyuda) {
        EjecutarPasos({{[&] {
            if (Panel* p = barra.Panels().Buscar(QString::fromLatin1(clave))) {
                p->Text(t);
                if (conAyuda) p->ToolTipText(t);
            }
        }}}, cosmetico);
    };
    texto("MENSAJE", mensaje, false);
    bool yaLleno = false;
    EjecutarPasos({{[&] {
        const Panel* p = barra.Panels().Buscar(QStringLiteral("SERVER"));
        yaLleno = p && !p->Text().isEmpty();
    }}}, cosmetico);
    if (yaLleno) return;

    AccesoDatos& datos = gDatos();
    texto("SERVER", QStringLiteral("Srv: ") + datos.Servidor(), true);
    texto("USUARIO", QStringLiteral("Uid: ") + datos.Usuario(), true);
    texto("BASEDEDATOS", QStringLiteral("Db: ") + datos.BaseDatos(), true);

    if (vb::Trim(gCaja).isEmpty()) gCaja = QStringLiteral("1");
    // Cash boxes are stored right-aligned to 4: the lookups use the same form as the insert, so a box
    // inserted once is found at the next start.
    QString caja = gCaja;
    QString descripcion;
    const auto alinear = [&] { caja = gUtil().AlinearCodigo(gCaja, 4); };
    // A box missing from the table is added; one that could not be is added at the next start.
    const auto darDeAlta = [&] {
        const QString actual =
            gUtil().ValorCampo(datos.BuscarValor(QStringLiteral("@Admin_V_TA_Cajas"), caja,
                                                 QStringLiteral("Descripcion"), QStringLiteral("IdCajas")));
        if (!vb::Trim(actual).isEmpty()) return;
        datos.Ejecutar(QStringLiteral("INSERT INTO @Admin_V_TA_Cajas (IDCAJAS,DESCRIPCION) VALUES(") +
                       AccesoDatos::ValorSql(caja, MarcaSql::Texto) + QLatin1Char(',') +
                       AccesoDatos::ValorSql(QStringLiteral("CAJA ") + gCaja, MarcaSql::Texto) + QLatin1Char(')'));
    };
    const auto leer = [&] {
        descripcion = gUtil().ValorCampo(datos.BuscarValor(QStringLiteral("V_TA_Cajas"), caja,
                                                           QStringLiteral("Descripcion"), QStringLiteral("IdCajas")));
    };
    EjecutarPasos({{alinear}, {darDeAlta}, {leer}}, cosmetico);
    texto("CAJA", gCaja + QLatin1Char(' ') + descripcion, true);
    texto("VERSION", TextoVersion(), false);
}

void FinalizaSistema() {
    // The exit time first, while the connection is still there.
    if (gDatos().Conectado()) RegistraEgresoAcceso();
    // Then the start-up's check, if it still reads: the connection closed below must be the file's last.
    DetenerComprobacionBase();
    LiberarIni();
    LiberarUtil();
    LiberarProgreso();
    LiberarReportes();
    LiberarDatos();
    LiberarTerminal();
    // The pick list (gConsultas) and the statistics connection go with the process.
}
