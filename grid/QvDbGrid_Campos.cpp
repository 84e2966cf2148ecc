// The alias table of the SELECT and its field list: the select lists and the search-field box.
#include "grid/QvDbGrid.h"

#include "core/AccesoDatos.h"
#include "core/Recordset.h"
#include "components/Utilidades.h"
#include "platform/ControlesLista.h"
#include "core/Vb.h"

using QvDbGridSql::EntreCorchetes;

// Picks the database engine and builds the field list behind the grid's select lists. The alias
// table is rebuilt from the SELECT and then maps names both ways. CargarCampos reads the field
// list with a one-row query and fills the field list, the visible columns, the select list (date
// columns through CONVERT), the date positions and the search-field box. Each piece of work runs
// as a step through EjecutarPasos.
QvDbGridSql::Motor QvDbGrid::MotorEnUso() const {
    AccesoDatos& datos = gDatos();
    if (datos.Conectado() && datos.Motor() == MotorDatos::SQLite)
        return QvDbGridSql::Motor::Sqlite;
    // SQLite counts only while connected, but Oracle is recognized either from the provider text
    // or from the engine, connected or not.
    if (datos.ProveedorDatos().contains(QStringLiteral("ORACLE"), Qt::CaseInsensitive) ||
        datos.Motor() == MotorDatos::Oracle)
        return QvDbGridSql::Motor::Oracle;
    return QvDbGridSql::Motor::SqlServer;
}

bool QvDbGrid::EsMotor(QvDbGridSql::Motor m) const { return MotorEnUso() == m; }

void QvDbGrid::ArmarEquivalencias() {
    EjecutarPasos({{[this] { equivalencias_.Armar(sql_); }}}, gUtil().Servicio());
}

QString QvDbGrid::EquiCampo(const QString& Campo, bool Equivalencia) const {
    return equivalencias_.EquiCampo(Campo, Equivalencia);
}

QString QvDbGrid::ArmarCampos(const QString& lista) const { return equivalencias_.ArmarCampos(lista); }

void QvDbGrid::CargarCampos() {
    camposVisibles_.clear();
    camposLista_.clear();
    CboFiltroCampo->Clear();
    CboFiltroCampo->AddItem(QStringLiteral("Todos"));

    const QString consulta = QvDbGridSql::ConsultaCampos(sql_);
    // The key defaults to "ID" when none is set, so both lists always end with a key column.
    const QString clave = primaryKey_.isEmpty() ? QStringLiteral("ID") : primaryKey_;
    // With no columns chosen, every readable field becomes a column and a search-field entry.
    // Otherwise the box is filled from camposElegidos_ in the later steps.
    const bool sinEleccion = vb::Trim(camposSel_).isEmpty();
    const QString formato = QString::number(formatDate_);
    Recordset rs;
    auto agregar = [](QString& lista, const QString& primero, const QString& siguiente, const QString& item) {
        lista += (lista.isEmpty() ? primero : siguiente) + item;
    };
    // Each field is read into copies of the lists, which are kept only once every field went through: a
    // retried step starts again from the lists as they were, never appending a field twice.
    auto leerCampos = [&] {
        std::vector<CampoLista> lista = camposLista_;
        QString visibles = camposVisibles_, campos = campos_, fechas = camposFecha_;
        QStringList filtro;
        for (int i = 0; i < rs.FieldCount(); ++i) {
            const CampoRecordset& c = rs.Campo(i);
            // Long text and binary fields are left out of every list, the search box included.
            if (c.Tipo == TipoCampo::LongVarWChar || c.Tipo == TipoCampo::LongVarBinary)
                continue;
            const bool esFecha = c.Tipo == TipoCampo::DBTimeStamp;
            lista.push_back({c.Nombre, esFecha});
            const QString nombre = EntreCorchetes(c.Nombre);
            if (sinEleccion)
                filtro << c.Nombre;
            if (esFecha) {
                if (sinEleccion)
                    fechas += QStringLiteral("|%1|").arg(i);
                agregar(visibles, QString(), QStringLiteral(","), nombre);
                // With format 103 and no choice, the first date item is "
                // CONVERT(NVARCHAR,[Fecha],103) AS [Fecha]" and later ones start ",
                // CONVERT(NVARCHAR,". The visible list joins a date with "," alone.
                const QString conv = QStringLiteral("%1,%2) %3 %4")
                                         .arg(nombre, formato, sinEleccion ? QStringLiteral("AS") : QStringLiteral("as"), nombre);
                agregar(campos, sinEleccion ? QStringLiteral(" CONVERT(NVARCHAR,") : QStringLiteral("convert(nvarchar,"),
                        sinEleccion ? QStringLiteral(", CONVERT(NVARCHAR,") : QStringLiteral(",convert(nvarchar,"), conv);
            } else {
                agregar(visibles, QString(), QStringLiteral(", "), nombre);
                agregar(campos, QString(), QStringLiteral(", "), nombre);
            }
            // The per-field hook runs after the field went into the copies, before they are kept.
            if (pruebaCampo_)
                pruebaCampo_(i);
        }
        camposLista_ = std::move(lista);
        camposVisibles_ = visibles;
        campos_ = campos;
        camposFecha_ = fechas;
        for (const QString& f : filtro)
            CboFiltroCampo->AddItem(f);
    };
    auto agregarClave = [&](QString& lista) { agregar(lista, QString(), QStringLiteral(", "), clave); };

    std::vector<Paso> pasos;
    // The select list is rebuilt from nothing, even when the column chooser just set it.
    pasos.push_back({[&] { campos_.clear(); }});
    pasos.push_back({[&] { gDatos().ObtenerRecordset(consulta, rs, 0, 1); }});
    pasos.push_back({leerCampos});
    if (sinEleccion) {
        pasos.push_back({[&] { agregarClave(camposVisibles_); }});
        pasos.push_back({[&] { agregarClave(campos_); }});
    } else {
        pasos.push_back({[&] { agregarClave(campos_); }});
        pasos.push_back({[&] { agregarClave(camposVisibles_); }});
    }
    pasos.push_back({[&] { gDatos().CerrarRecordset(rs); }});
    if (!sinEleccion) {
        // The chosen columns, without brackets and without the key that ends the chosen list. A date
        // column is joined to the one before it by "," alone, so the list is cut there too.
        pasos.push_back({[&] {
            // "[A], [B],[Fecha], ID" splits on ", " into "[A]", "[B],[Fecha]", "ID", then on ","
            // into A, B, Fecha, ID.
            QStringList elegidos = camposElegidos_.split(QStringLiteral(", "));
            QStringList partes;
            for (const QString& e : elegidos)
                partes += e.split(QLatin1Char(','));
            for (QString p : partes) {
                p.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
                if (!vb::Trim(p).isEmpty())
                    CboFiltroCampo->AddItem(vb::Trim(p));
            }
        }});
        pasos.push_back({[&] {
            if (CboFiltroCampo->ListCount() > 1)
                CboFiltroCampo->RemoveItem(CboFiltroCampo->ListCount() - 1);
        }});
    }
    EjecutarPasos(pasos, gUtil().Servicio());
}
