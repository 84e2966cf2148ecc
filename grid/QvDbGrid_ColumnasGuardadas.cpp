// The column choice stored in TA_CONFIG_FORM, one row per program and user.
//
// The row keeps the chosen column names only ("[Codigo]|[Razon Social]|ID"), never SQL text: on reading,
// every name must be a field of the current SELECT, and the select list is built again from the names,
// so nothing written into that table can reach the grid's queries.
#include "grid/QvDbGrid.h"

#include "core/AccesoDatos.h"
#include "core/Recordset.h"
#include "components/Utilidades.h"
#include "framework/ModGlobal.h"
#include "core/Vb.h"

#include <QCoreApplication>
#include <algorithm>
#include <QFileInfo>

using namespace QvDbGridSql;

namespace {

const QString kNombreObjeto = QStringLiteral("@QVDBGRID");

struct ClaveFila {
    QString formulario, usuario, nombre;
};

ClaveFila Clave() {
    return {gUtil().LimitarTexto(NombreEjecutable(), 100), gUtil().LimitarTexto(gDatos().Usuario(), 50),
            gUtil().LimitarTexto(kNombreObjeto, 50)};
}

QString CondicionClave(const ClaveFila& k) {
    const QString t = MarcaSql::Texto;
    return QStringLiteral(" WHERE FORMULARIO = ") + AccesoDatos::ValorSql(k.formulario, t) +
           QStringLiteral(" AND USUARIO = ") + AccesoDatos::ValorSql(k.usuario, t) + QStringLiteral(" AND NOMBRE = ") +
           AccesoDatos::ValorSql(k.nombre, t);
}

}  // namespace

void QvDbGrid::LeerCampos() {
    const QString clave = primaryKey_.isEmpty() ? QStringLiteral("ID") : primaryKey_;
    Recordset rs;
    QString valor;
    bool hayFila = false;
    // A choice that cannot be read leaves every column shown; the stored row stays for the next load.
    EjecutarPasos({{[&] {
                       gDatos().ObtenerRecordset(QStringLiteral("SELECT * FROM TA_CONFIG_FORM") + CondicionClave(Clave()),
                                                 rs, 0, 1);
                       if (rs.HayFila()) {
                           hayFila = true;
                           valor = gUtil().ValorCampo(rs.Valor(QStringLiteral("VALOR")));
                       }
                   }},
                   {[&] { gDatos().CerrarRecordset(rs); }}},
                  PasarDeLargo);
    gDatos().Errores().Clear();
    if (!hayFila)
        return;

    // Each stored name must be a field of the SELECT (or its key); otherwise the choice is stale or
    // foreign and is not used.
    QStringList elegidos;
    bool conClave = false;
    for (const QString& item : valor.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const QString nombre = NombreDeItem(item);
        if (nombre.isEmpty())
            continue;
        if (vb::IgualTexto(nombre, SinCorchetes(clave))) {
            conClave = true;
            continue;
        }
        const auto campo = std::find_if(camposLista_.begin(), camposLista_.end(),
                                        [&](const CampoLista& c) { return vb::IgualTexto(c.nombre, nombre); });
        if (campo == camposLista_.end())
            return;
        elegidos << (campo->esFecha ? QStringLiteral("CONVERT(NVARCHAR,%1,%2) AS %1").arg(EntreCorchetes(campo->nombre), QString::number(formatDate_))
                                    : EntreCorchetes(campo->nombre));
    }
    if (elegidos.isEmpty() && !conClave)
        return;
    elegidos << clave;
    camposSel_ = elegidos.join(QStringLiteral(", "));
}

void QvDbGrid::GrabaCampos() {
    QStringList nombres;
    const QString clave = primaryKey_.isEmpty() ? QStringLiteral("ID") : primaryKey_;
    for (const QString& item : ItemsDeLista(camposSel_)) {
        const QString nombre = NombreDeItem(item);
        nombres << (vb::IgualTexto(nombre, SinCorchetes(clave)) ? nombre : EntreCorchetes(nombre));
    }
    const QString valor = nombres.join(QLatin1Char('|'));
    const ClaveFila k = Clave();
    const QString t = MarcaSql::Texto;
    // Replaced in one transaction: a failed insert leaves the previous choice in place, and the user is told
    // that the new one was not stored (a retry runs the whole replacement again).
    const auto guardar = [&] {
        TransaccionDatos tx(gDatos());
        gDatos().Ejecutar(QStringLiteral("DELETE FROM TA_CONFIG_FORM") + CondicionClave(k));
        gDatos().Ejecutar(QStringLiteral("INSERT INTO TA_CONFIG_FORM (FORMULARIO,USUARIO,TIPOOBJETO,NOMBRE,PROPIEDAD,"
                                         "DATAFIELD,VALOR) VALUES (") +
                          AccesoDatos::ValorSql(k.formulario, t) + QLatin1Char(',') + AccesoDatos::ValorSql(k.usuario, t) +
                          QLatin1Char(',') + AccesoDatos::ValorSql(QStringLiteral("@QvDbGrid"), t) + QLatin1Char(',') +
                          AccesoDatos::ValorSql(k.nombre, t) + QLatin1Char(',') +
                          AccesoDatos::ValorSql(QStringLiteral("CamposSel"), t) + QLatin1Char(',') +
                          AccesoDatos::ValorSql(QStringLiteral("@QvDbGrid"), t) + QLatin1Char(',') +
                          AccesoDatos::ValorSql(valor, t) + QLatin1Char(')'));
        tx.Confirmar();
    };
    EjecutarPasos({{guardar}}, gUtil().Servicio(QStringLiteral("GrabaCampos")));
    gDatos().Errores().Clear();
}
