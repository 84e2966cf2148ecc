/*
 * Writes and reads the fixed-width definition records, turns a list request into a SELECT, and
 * shows its rows in a modal dialog. Mostrar asks ArmarSql for the SQL, which may consult the
 * definition file through LeerDefiniciones and vets every name with EsNombreSql. It then reads all
 * rows through gDatos() and fills a QStandardItemModel behind a case-insensitive filter proxy.
 * When the dialog closes, it maps the current or checked source rows back to their keys. dialogo_
 * points at the dialog only while it runs.
 */
#include "components/ListaSeleccion.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "core/AccesoDatos.h"
#include "core/ArchivoComun.h"
#include "core/Recordset.h"
#include "platform/Dialogos.h"
#include "core/Errores.h"

namespace {

// Truncating and then padding makes the field exactly largo bytes. For example, "Clientes" at 100
// gives 8 bytes plus 92 blanks, and a 120-character text loses its last 20.
QByteArray Campo(const QString& texto, int largo) {
    QByteArray b = texto.toLatin1();   // one byte per character; characters outside Latin-1 become "?"
    b.truncate(largo);
    b.append(QByteArray(largo - b.size(), ' '));
    return b;
}

QString LeerCampo(const QByteArray& registro, int desde, int largo) {
    // mid past the end gives fewer bytes or none, so a short last record reads its missing fields
    // as empty. Only trailing blanks are removed; leading ones stay.
    QString s = QString::fromLatin1(registro.mid(desde, largo));
    while (s.endsWith(QLatin1Char(' '))) s.chop(1);
    return s;
}

bool EsSelect(const QString& texto) {
    // Leading blanks and any case are allowed, for example "  Select * from T".
    return texto.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive);
}

// "|A|B|" into its names; an empty item is passed over.
QStringList CamposDeLista(const QString& lista) {
    QStringList r;
    for (const QString& c : lista.split(QLatin1Char('|'))) {
        const QString t = c.trimmed();
        if (!t.isEmpty()) r << t;
    }
    return r;
}

}  // namespace

QByteArray ListaSeleccion::ArmarRegistro(const DefinicionLista& d) {
    QByteArray r;
    r.reserve(LargoRegistro);
    // The fields go in the file's order, 100 + 100 + 500 + 500 bytes, followed by CR LF, 1202
    // bytes in all.
    r += Campo(d.titulo, LargoTitulo);
    r += Campo(d.tabla, LargoTabla);
    r += Campo(d.campos, LargoCampos);
    r += Campo(d.filtro, LargoFiltro);
    r += "\r\n";
    return r;
}

std::vector<DefinicionLista> ListaSeleccion::LeerDefiniciones(const QString& ruta) {
    std::vector<DefinicionLista> r;
    // The file lies in a folder others may write: only the plain file under the name is read, never a link's
    // target nor a fifo waited on.
    QByteArray datos;
    QString motivo;
    switch (archivo_comun::Leer(ruta, datos, &motivo)) {
    case archivo_comun::Lectura::Leido: break;
    case archivo_comun::Lectura::Falta: return r;
    case archivo_comun::Lectura::NoEsArchivo:
        qWarning("Listas: no se leen las definiciones de \"%s\": en su lugar hay %s", qUtf8Printable(ruta),
                 qUtf8Printable(motivo));
        return r;
    case archivo_comun::Lectura::Error:
        qWarning("Listas: no se leen las definiciones de \"%s\": %s", qUtf8Printable(ruta), qUtf8Printable(motivo));
        return r;
    }
    // Every whole record; the last one may lack its line end.
    for (qsizetype desde = 0; datos.size() - desde >= LargoRegistro - 2; desde += LargoRegistro) {
        const QByteArray reg = datos.mid(desde, LargoRegistro);
        DefinicionLista d;
        // Each field starts where the previous ones end: 0, 100, 200 and 700.
        d.titulo = LeerCampo(reg, 0, LargoTitulo);
        d.tabla = LeerCampo(reg, LargoTitulo, LargoTabla);
        d.campos = LeerCampo(reg, LargoTitulo + LargoTabla, LargoCampos);
        d.filtro = LeerCampo(reg, LargoTitulo + LargoTabla + LargoCampos, LargoFiltro);
        r.push_back(d);
    }
    return r;
}

bool ListaSeleccion::EsNombreSql(const QString& nombre) {
    // The whole trimmed text must match, and blanks are allowed only inside brackets.
    // "dbo.Clientes", "[Mi Tabla].Id" and "@t" pass; "1abc", "a.b." and "a;b" fail.
    static const QRegularExpression re(QStringLiteral(
        R"(^(?:\[[^\[\]]+\]|[A-Za-z_@#$][A-Za-z0-9_@#$]*)(?:\.(?:\[[^\[\]]+\]|[A-Za-z_@#$][A-Za-z0-9_@#$]*))*$)"));
    return re.match(nombre.trimmed()).hasMatch();
}

QString ListaSeleccion::ArmarSql(const QString& consulta, const QString& campos, const QString& filtro,
                                 const QString& sql, QString* titulo) const {
    // A SQL text from the caller is returned unchanged; here consulta serves only to work out the
    // caption.
    if (!sql.trimmed().isEmpty()) {
        if (titulo && titulo->trimmed().isEmpty()) *titulo = consulta.trimmed();
        if (titulo && ModoDefiniciones && !EsSelect(consulta)) {
            for (const DefinicionLista& d : LeerDefiniciones(archivo_))
                if (d.tabla.compare(consulta.trimmed(), Qt::CaseInsensitive) == 0) {
                    if (!d.titulo.trimmed().isEmpty()) *titulo = d.titulo.trimmed();
                    break;
                }
        }
        return sql;
    }
    // A SELECT passed as consulta runs as given; campos and filtro are not used then, and the
    // caption stays as the caller passed it.
    if (EsSelect(consulta)) return consulta;

    const QString tabla = consulta.trimmed();
    // An empty result makes Mostrar raise error 5. For example, "Clientes where 1=1" fails here
    // because a blank is not part of a name.
    if (!EsNombreSql(tabla)) return QString();
    QString tituloLista = tabla;
    QStringList columnas = CamposDeLista(campos);
    if (ModoDefiniciones) {
        for (const DefinicionLista& d : LeerDefiniciones(archivo_)) {
            if (d.tabla.compare(tabla, Qt::CaseInsensitive) != 0) continue;
            if (!d.titulo.trimmed().isEmpty()) tituloLista = d.titulo.trimmed();
            // The caller's field list wins; the definition's fields are used only when campos
            // named none. Only the first record with the matching table is used, and its filter is
            // never read.
            if (columnas.isEmpty()) columnas = CamposDeLista(d.campos);
            break;
        }
    }
    // This check runs after the definition is merged in, so names read from the file are vetted
    // too. One bad name rejects the whole list.
    for (const QString& c : columnas)
        if (!EsNombreSql(c)) return QString();
    if (titulo && titulo->trimmed().isEmpty()) *titulo = tituloLista;
    // For example, tabla Clientes, campos "|Id|Nombre|" and filtro "where Activo=1" give "select
    // Id,Nombre from Clientes where Activo=1". With no columns the text is "select *".
    QString texto = QStringLiteral("select ") + (columnas.isEmpty() ? QStringLiteral("*") : columnas.join(QLatin1Char(','))) +
                    QStringLiteral(" from ") + tabla;
    if (!filtro.trimmed().isEmpty()) texto += QLatin1Char(' ') + filtro;
    return texto;
}

namespace {

// Rows of a SELECT through the company connection, read whole.
Recordset LeerFilas(const QString& sql) {
    Recordset rs;
    gDatos().ObtenerRecordset(sql, rs);
    return rs;
}

// The filter box passes Up, Down, Page Up and Page Down to the list, and Enter accepts.
class FiltroTeclas : public QObject {
public:
    FiltroTeclas(QTableView* grilla, std::function<void()> aceptar, QObject* padre)
        : QObject(padre), grilla_(grilla), aceptar_(std::move(aceptar)) {}
protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return QObject::eventFilter(o, e);
        auto* k = static_cast<QKeyEvent*>(e);
        switch (k->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            QKeyEvent copia(k->type(), k->key(), k->modifiers());
            QCoreApplication::sendEvent(grilla_, &copia);
            return true;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
            aceptar_();
            return true;
        default:
            return QObject::eventFilter(o, e);
        }
    }
private:
    QTableView* grilla_;
    std::function<void()> aceptar_;
};

int ColumnaPorNombre(const Recordset& rs, const QString& nombre) {
    if (nombre.trimmed().isEmpty()) return 0;
    const int i = rs.IndiceCampo(nombre.trimmed());
    return i < 0 ? 0 : i;
}

}  // namespace

void ListaSeleccion::Mostrar(const QString& consulta, const QStringList* coleccion, const QString& titulo,
                             const QString& campos, const QString& filtro, const QString& sql, int bandera,
                             const QString& texto) {
    (void)bandera;
    // The results are cleared before anything can throw, so a failed or cancelled call leaves no
    // value from an earlier list.
    valorElegido_.clear();
    seleccionados_.reset();

    QString caption = titulo;
    const QString select = ArmarSql(consulta, campos, filtro, sql, &caption);
    if (select.trimmed().isEmpty())
        throw ErrorVB(5, QStringLiteral("Lista no válida: ") + consulta, 0, QStringLiteral("ListaSeleccion.Mostrar"));
    const Recordset rs = LeerFilas(select);
    // A blank CampoClave, or a name that is not among the result's columns, falls back to column
    // 0.
    const int colClave = ColumnaPorNombre(rs, CampoClave);
    std::vector<int> colsExtra;
    if (coleccion)
        for (const QString& c : *coleccion) colsExtra.push_back(rs.IndiceCampo(c.trimmed()));

    QDialog dlg;
    dlg.setObjectName(QStringLiteral("ListaSeleccion"));
    dlg.setWindowTitle(caption.trimmed().isEmpty() ? QStringLiteral("Consulta") : caption.trimmed());
    dlg.resize(640, 420);

    auto* modelo = new QStandardItemModel(&dlg);
    modelo->setColumnCount(rs.FieldCount());
    for (int c = 0; c < rs.FieldCount(); ++c)
        modelo->setHeaderData(c, Qt::Horizontal, rs.Campo(c).Nombre);
    // Keys that start checked (multiple choice) or current (single choice).
    QStringList iniciales;
    for (const QString& t : texto.split(QLatin1Char(','))) if (!t.trimmed().isEmpty()) iniciales << t.trimmed();

    std::vector<QStringList> extras;
    QStringList claves;
    int filaInicial = -1;
    // A copy is walked so that rs can stay const. MoveFirst is called only when there are rows.
    Recordset filas = rs;
    if (filas.RecordCount() > 0) filas.MoveFirst();
    for (int fila = 0; filas.HayFila(); filas.MoveNext(), ++fila) {
        QList<QStandardItem*> items;
        for (int c = 0; c < filas.FieldCount(); ++c) {
            auto* it = new QStandardItem(filas.Texto(c));
            it->setEditable(false);
            items << it;
        }
        // The key is the raw cell text. It is compared with the starting keys trimmed and without
        // regard to case.
        const QString clave = filas.FieldCount() > 0 ? filas.Texto(colClave) : QString();
        const bool inicial = iniciales.contains(clave.trimmed(), Qt::CaseInsensitive);
        // In multiple choice the check box goes on the first column, whatever the key column is.
        // In single choice only the first matching row becomes current.
        if (MultiSeleccion && !items.isEmpty()) {
            items[0]->setCheckable(true);
            items[0]->setCheckState(inicial ? Qt::Checked : Qt::Unchecked);
        } else if (inicial && filaInicial < 0) {
            filaInicial = fila;
        }
        // extras and claves follow the source rows in step with the model, so a proxy index must
        // be mapped to the source before it indexes them.
        QStringList ex;
        for (int c : colsExtra) ex << (c >= 0 ? filas.Texto(c) : QString());
        extras.push_back(ex);
        claves << clave;
        modelo->appendRow(items);
    }

    auto* proxy = new QSortFilterProxyModel(&dlg);
    proxy->setSourceModel(modelo);
    proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // -1 makes the filter text match in any column.
    proxy->setFilterKeyColumn(-1);

    auto* filtroTexto = new QLineEdit(&dlg);
    filtroTexto->setObjectName(QStringLiteral("txtFiltro"));
    filtroTexto->setPlaceholderText(QStringLiteral("Buscar..."));
    auto* grilla = new QTableView(&dlg);
    grilla->setObjectName(QStringLiteral("grilla"));
    grilla->setModel(proxy);
    grilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    grilla->setSelectionMode(QAbstractItemView::SingleSelection);
    grilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grilla->setSortingEnabled(true);
    // Column -1 keeps the query's row order until a header is clicked, while sorting stays
    // available.
    grilla->sortByColumn(-1, Qt::AscendingOrder);
    grilla->verticalHeader()->hide();
    grilla->horizontalHeader()->setStretchLastSection(true);
    auto* cantidad = new QLabel(&dlg);
    cantidad->setObjectName(QStringLiteral("lblCantidad"));
    auto* aceptar = new QPushButton(QStringLiteral("&Aceptar"), &dlg);
    aceptar->setObjectName(QStringLiteral("cmdAceptar"));
    aceptar->setDefault(true);
    auto* cancelar = new QPushButton(QStringLiteral("&Cancelar"), &dlg);
    cancelar->setObjectName(QStringLiteral("cmdCancelar"));

    auto* botones = new QHBoxLayout;
    botones->addWidget(cantidad);
    botones->addStretch();
    botones->addWidget(aceptar);
    botones->addWidget(cancelar);
    auto* capa = new QVBoxLayout(&dlg);
    capa->addWidget(filtroTexto);
    capa->addWidget(grilla);
    capa->addLayout(botones);

    // The label shows the visible rows out of all rows, for example "12 de 340". When no row is
    // current, the first visible one becomes current, so Enter has a row to accept.
    auto contar = [=] {
        cantidad->setText(QString::number(proxy->rowCount()) + QStringLiteral(" de ") +
                          QString::number(modelo->rowCount()));
        if (!grilla->currentIndex().isValid() && proxy->rowCount() > 0)
            grilla->setCurrentIndex(proxy->index(0, 0));
    };
    QObject::connect(filtroTexto, &QLineEdit::textChanged, &dlg, [=](const QString& t) {
        proxy->setFilterFixedString(t);
        contar();
    });
    // The starting row is set before contar runs, so contar's fallback to the first row does not
    // replace it.
    if (filaInicial >= 0) grilla->setCurrentIndex(proxy->mapFromSource(modelo->index(filaInicial, 0)));
    contar();

    auto aceptarDialogo = [&dlg] { dlg.accept(); };
    filtroTexto->installEventFilter(new FiltroTeclas(grilla, aceptarDialogo, &dlg));
    QObject::connect(aceptar, &QPushButton::clicked, &dlg, &QDialog::accept);
    QObject::connect(cancelar, &QPushButton::clicked, &dlg, &QDialog::reject);
    // The mode is copied into the lambda, so the double-click handler uses the mode this call
    // started with.
    const bool multiple = MultiSeleccion;
    QObject::connect(grilla, &QTableView::doubleClicked, &dlg, [=, &dlg](const QModelIndex& i) {
        if (!multiple) {
            grilla->setCurrentIndex(i);
            dlg.accept();
            return;
        }
        // In multiple choice a double-click toggles the row's check instead of closing the dialog.
        // The proxy index is mapped to the model row that holds the check box.
        QStandardItem* it = modelo->item(proxy->mapToSource(i).row(), 0);
        it->setCheckState(it->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    filtroTexto->setFocus();

    dialogo_ = &dlg;
    // This clears dialogo_ on every way out of the scope, exceptions included, since dlg is
    // destroyed with it.
    struct Limpiar {
        QDialog*& d;
        ~Limpiar() { d = nullptr; }
    } limpiar{dialogo_};
    const int resultado = EjecutarDialogo(dlg);
    // On cancel or close, valorElegido_ stays empty and seleccionados_ stays unset.
    if (resultado != QDialog::Accepted) return;

    if (multiple) {
        QStringList elegidos;
        // The checked rows are walked in model order, not in the sorted or filtered view, so
        // checked rows hidden by the filter count too. For example, if rows 2 and 5 are checked,
        // both keys are returned and the first becomes ValorElegido.
        for (int f = 0; f < modelo->rowCount(); ++f)
            if (modelo->item(f, 0) && modelo->item(f, 0)->checkState() == Qt::Checked) elegidos << claves[f];
        valorElegido_ = elegidos.isEmpty() ? QString() : elegidos.first();
        seleccionados_ = elegidos;
        return;
    }
    const QModelIndex actual = grilla->currentIndex();
    if (!actual.isValid()) return;
    const int f = proxy->mapToSource(actual).row();
    valorElegido_ = claves[f];
    // The extra values are handed back only when a non-empty collection was passed; otherwise
    // seleccionados_ stays unset.
    if (coleccion && !coleccion->isEmpty()) seleccionados_ = extras[static_cast<size_t>(f)];
}

ListaSeleccion& gConsultas() {
    // The instance is made on the first call and kept by the static pointer until the process
    // ends.
    static std::unique_ptr<ListaSeleccion> instancia;
    if (!instancia) instancia = std::make_unique<ListaSeleccion>();
    return *instancia;
}
