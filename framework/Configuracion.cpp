#include "framework/Configuracion.h"

#include "core/AccesoDatos.h"
#include "components/Utilidades.h"
#include "framework/ConstructorSql.h"
#include "framework/ModGlobal.h"
#include "core/Prompt.h"
#include "core/Vb.h"

#include <QSet>

namespace {

QString TablaConfiguracion() {
    if (vb::Trim(gTablaConfiguracion).isEmpty())
        gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
    // The name comes from the program, but it is spliced into SQL: only a plain name passes.
    if (!EsNombreSql(gTablaConfiguracion))
        throw ErrorVB(5, QStringLiteral("Nombre de tabla de configuración no válido"), 0, QStringLiteral("Cfg"));
    return gTablaConfiguracion;
}

// The configuration tables found missing, by database and table: a missing table is said once, and
// every key of it then reads as missing (its default), without a box per key.
QSet<QString>& TablasFaltantes() {
    static QSet<QString> t;
    return t;
}

QString ClaveTabla(AccesoDatos& datos, const QString& tabla) {
    return datos.Servidor() + u'|' + datos.BaseDatos() + u'|' + tabla.toLower();
}

bool EsTablaInexistente(const ErrorVB& e) {
    return e.NumeroNativo == 208 || e.Descripcion.contains(QStringLiteral("no such table"), Qt::CaseInsensitive);
}

// One key of the table behind `datos`. Errors go to the error reporter under `procedimiento`: 5 goes on
// (a failed read counts as a missing key), anything else (4 included: a key is not read again) leaves with ""
// and `valorAux` untouched. `fallo` tells whether any step failed.
QString LeerClave(AccesoDatos& datos, const QString& clave, QString& valorAux, const QString& procedimiento,
                  bool* fallo = nullptr) {
    QString sql;
    Recordset rs;
    QString resultado;
    QString aux;
    // A name refused by TablaConfiguracion is reported by the first step below.
    const QString nombre =
        vb::Trim(gTablaConfiguracion).isEmpty() ? QStringLiteral("TA_CONFIGURACION") : gTablaConfiguracion;
    const QString tabla = EsNombreSql(nombre) ? ClaveTabla(datos, nombre) : QString();
    if (!tabla.isEmpty() && TablasFaltantes().contains(tabla)) {
        if (fallo)
            *fallo = false;
        valorAux.clear();
        return vb::IgualTexto(clave, QStringLiteral("THEME")) ? QStringLiteral("1") : QStringLiteral(" ");
    }
    int omitidos = 0;
    const bool completo = EjecutarPasos(
        {
            {[&] {
                const QString k = vb::Trim(clave);
                sql = QStringLiteral("SELECT VALOR, valoraux FROM ") + TablaConfiguracion() +
                      QStringLiteral(" with(nolock)  WHERE CLAVE = ") + AccesoDatos::ValorSql(k, MarcaSql::Texto);
                if (vb::IgualTexto(k, QStringLiteral("[FECHA HASTA]")) ||
                    vb::IgualTexto(k, QStringLiteral("[FECHA DESDE]")))
                    sql = sql.toUpper();
            }},
            {[&] {
                try {
                    datos.ObtenerRecordset(sql, rs, 0, 1);
                } catch (const ErrorVB& e) {
                    // A table that is not there is no failure of the read: said once, and the key reads as missing.
                    if (tabla.isEmpty() || !EsTablaInexistente(e))
                        throw;
                    TablasFaltantes().insert(tabla);
                    ServicioMensajes::MsgBox(QStringLiteral("No existe la tabla de configuración ") + TablaConfiguracion() +
                                                 QStringLiteral(" en la base de datos ") + datos.BaseDatos() +
                                                 QStringLiteral(".\nEl programa sigue con los valores por omisión de "
                                                                "todas las claves."),
                                             vb::vbExclamation, QStringLiteral("Aviso al Operador"));
                }
            }},
            {[&] {
                if (!rs.HayFila()) {
                    resultado = QStringLiteral(" ");
                    aux.clear();
                } else {
                    resultado = gUtil().ValorCampo(rs.Valor(QStringLiteral("VALOR")));
                    aux = gUtil().ValorCampo(rs.Valor(QStringLiteral("ValorAux")));
                }
            }},
        },
        gUtil().Servicio(procedimiento), 0, &omitidos);
    datos.CerrarRecordset(rs);
    if (fallo)
        *fallo = !completo || omitidos > 0;
    if (!completo)
        return QString();
    valorAux = aux;
    if (vb::IgualTexto(clave, QStringLiteral("THEME")) && vb::Trim(resultado).isEmpty())
        resultado = QStringLiteral("1");
    return resultado;
}

}  // namespace

QString Cfg(const QString& clave, QString& valorAux) {
    return LeerClave(gDatos(), clave, valorAux, QStringLiteral("Cfg"));
}

QString Cfg(const QString& clave) {
    QString aux;
    return Cfg(clave, aux);
}

QString CfgQV(const QString& clave, QString& valorAux) {
    return LeerClave(gDatosEstadisticas(), clave, valorAux, QStringLiteral("CfgQV"));
}

QString CfgQV(const QString& clave) {
    QString aux;
    return CfgQV(clave, aux);
}

bool GrabaCfgQV(const QString& clave, const QVariant& valor, const QString& valorAux, bool politicaNegocio,
                const QString& grupo, bool recortarValor) {
    try {
        AccesoDatos& datos = gDatosEstadisticas();
        const QString tabla = TablaConfiguracion();
        // Looked up by the key as it is stored (trimmed): a key passed with a leading blank still finds
        // its row instead of colliding with it on insert.
        const QString claveGuardada = vb::UCase(vb::Trim(clave));
        QString texto = gUtil().ValorCampo(valor);
        if (recortarValor)
            texto = vb::Trim(texto);
        const bool conAux = !valorAux.isEmpty();

        QString asignaciones = QStringLiteral("Grupo = ") + AccesoDatos::ValorSql(grupo, MarcaSql::Texto) +
                               QStringLiteral(", CLAVE = ") + AccesoDatos::ValorSql(claveGuardada, MarcaSql::Texto) +
                               QStringLiteral(", VALOR = ") + AccesoDatos::ValorSql(texto, MarcaSql::Texto) +
                               QStringLiteral(", PoliticaNegocio = ") +
                               AccesoDatos::ValorSql(politicaNegocio, MarcaSql::Numero);
        if (conAux)
            asignaciones += QStringLiteral(", ValorAux = ") + AccesoDatos::ValorSql(vb::Trim(valorAux), MarcaSql::Texto);
        long filas = 0;
        datos.Ejecutar(QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET ") + asignaciones +
                           QStringLiteral(" WHERE CLAVE = ") + AccesoDatos::ValorSql(claveGuardada, MarcaSql::Texto),
                       &filas);
        if (filas > 0)
            return true;

        QString columnas = QStringLiteral("Grupo, CLAVE, VALOR, PoliticaNegocio");
        QString valores = AccesoDatos::ValorSql(grupo, MarcaSql::Texto) + QStringLiteral(", ") +
                          AccesoDatos::ValorSql(claveGuardada, MarcaSql::Texto) + QStringLiteral(", ") +
                          AccesoDatos::ValorSql(texto, MarcaSql::Texto) + QStringLiteral(", ") +
                          AccesoDatos::ValorSql(politicaNegocio, MarcaSql::Numero);
        if (conAux) {
            columnas += QStringLiteral(", ValorAux");
            valores += QStringLiteral(", ") + AccesoDatos::ValorSql(vb::Trim(valorAux), MarcaSql::Texto);
        }
        datos.Ejecutar(QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" (") + columnas +
                       QStringLiteral(") VALUES (") + valores + QStringLiteral(")"));
        return true;
    } catch (...) {
        // The optional statistics database: the caller has the result, the log what failed.
        const ErrorVB e = ComoErrorVB(std::current_exception());
        qWarning("GrabaCfgQV; no se guardó la clave %s: %s", qUtf8Printable(clave), qUtf8Printable(e.Descripcion));
        return false;
    }
}

// ---- the load ----

bool ValorEsSi(const QString& valor) { return vb::IgualTexto(vb::Trim(valor), QStringLiteral("SI")); }
bool CfgEsSi(const QString& clave) { return ValorEsSi(Cfg(clave)); }

bool ValorActivado(const QString& valor) {
    const QString t = vb::Trim(valor);
    return !t.isEmpty() && !vb::IgualTexto(t, QStringLiteral("NO"));
}

int ValorNumero16(const QString& valor) { return vb::CInt(vb::Val(valor)); }

int CondicionIvaEmpresa() {
    if (gCondIvaEmpresa != 0)
        return gCondIvaEmpresa;
    int condicion = ValorNumero16(Cfg(QStringLiteral("CONDIVAEMPRESA")));
    if (condicion == 0)
        condicion = ValorNumero16(Cfg(QStringLiteral("CONDIVA")));
    return condicion == 0 ? 1 : condicion;
}

bool EmpresaSinIva() {
    const int condicion = CondicionIvaEmpresa();
    return condicion == 5 || condicion == 7;
}

namespace {

// A colour value: the amount of the text as read, rounded to a 32-bit integer.
long ValorColor(const QString& valor) {
    const Moneda m = gUtil().TextoAImporte(valor).Redondear(0);
    const int64_t entero = m.Diezmilesimos() / Moneda::kEscala;
    if (entero < INT32_MIN || entero > INT32_MAX)
        vb::LanzarDesbordamiento(QStringLiteral("CargaConfiguracion"));
    return static_cast<long>(entero);
}

constexpr long kCian = 0xFFFF00;   // red 0, green 255, blue 255

}  // namespace

bool CargaConfiguracion([[maybe_unused]] const QString& carpetaAplicacion) {
    bool todoBien = true;
    // One setting per step: the key is read through Cfg's rules (a failed read was reported there); a value
    // that cannot be taken goes to the log. Either way the setting stays as it was, the load goes on, and
    // the start-up says that not every key was read.
    const auto paso = [&](const char* clave, auto&& asignar) {
        int omitidos = 0;
        EjecutarPasos({{[&] {
                          bool fallo = false;
                          QString aux;
                          const QString valor =
                              LeerClave(gDatos(), QString::fromLatin1(clave), aux, QStringLiteral("Cfg"), &fallo);
                          if (fallo) {
                              todoBien = false;
                              return;
                          }
                          asignar(valor);
                      }}},
                      SoloAlRegistro(QStringLiteral("CargaConfiguracion; %1 queda como estaba").arg(QLatin1String(clave))),
                      kMaxReintentosPasos, &omitidos);
        todoBien = todoBien && omitidos == 0;
    };

    gTablaConfiguracion = QStringLiteral("ta_configuracion");

    paso("CantidadDecimales", [](const QString& v) { gCantidadDecimales = v; });
    paso("UsaMultilesMonedas", [](const QString& v) { gUsaMultilesMonedas = ValorEsSi(v); });
    paso("USA_STK_STOCK_UDKG", [](const QString& v) { gUsaStkStockUdKg = ValorEsSi(v); });

    int omitidos = 0;
    EjecutarPasos({{[&] {
                      Recordset rs;
                      gDatos().ObtenerRecordset(QStringLiteral("Select * from ta_usuarios  with(nolock)  where Nombre = ") +
                                                    AccesoDatos::ValorSql(gUsuario, MarcaSql::Texto),
                                                rs, 0, 1);
                      if (rs.HayFila())
                          gUnidadNegocio = gUtil().ValorCampo(rs.Valor(QStringLiteral("UNegocio")));
                      gDatos().CerrarRecordset(rs);
                  }}},
                  SoloAlRegistro(QStringLiteral("CargaConfiguracion; la unidad de negocio queda como estaba")),
                  kMaxReintentosPasos, &omitidos);
    todoBien = todoBien && omitidos == 0;
    if (gUnidadNegocio.isEmpty())
        gUnidadNegocio = QStringLiteral("   1");

    paso("UNIDADDEMEDIDA_M3", [](const QString& v) { gUnidadMedidaM3 = vb::Trim(v); });
    paso("UNIDADDEMEDIDA_BL", [](const QString& v) { gUnidadMedidaBL = vb::Trim(v); });
    paso("UNIDADDEMEDIDA_KG", [](const QString& v) { gUnidadMedidaKG = vb::Trim(v); });
    paso("PERIODO", [](const QString& v) { gPeriodo = ValorNumero16(v); });
    paso("CFondo", [](const QString& v) {
        const long c = ValorColor(v);
        gColorFondo = c == 0 ? kCian : c;
    });
    paso("CLetra", [](const QString& v) { gColorLetra = ValorColor(v); });
    paso("MADERERA", [](const QString& v) { gMaderera = ValorActivado(v); });
    paso("MAD_TIRAS", [](const QString& v) { gMadTiras = vb::Trim(v); });
    paso("MaxDto", [](const QString& v) { gMaxDto = gUtil().TextoAImporte(vb::Trim(v)); });
    paso("UTILIZARFECHADIA", [](const QString& v) { gUtilizarFechaDia = ValorEsSi(v); });
    paso("AsignacionAutomaticaDeLoteING",
         [](const QString& v) { gAsignacionAutomaticaDeLoteING = ValorEsSi(v); });

    int condicion = 0;
    paso("CONDIVAEMPRESA", [&](const QString& v) { condicion = ValorNumero16(v); });
    if (condicion == 0)
        paso("CONDIVA", [&](const QString& v) { condicion = ValorNumero16(v); });
    gCondIvaEmpresa = condicion == 0 ? 1 : condicion;

    return todoBien;
}
