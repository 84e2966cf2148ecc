// Paging by keys on SQLite, and the page selector's entries.
//
// An offset costs the rows it skips, and an ordering by a column without an index sorts every row for
// each page. Instead the row ids of the SELECT's rows are read once in the pages' total order (the
// count is their number), and a page is the rows of its slice, looked up by row id: every page costs
// the same. The list is read again whenever the key query changes (another order, find or SELECT) or
// the data changed since it was read, by this connection or another one, so a page always shows the
// rows as they are, as the offset did.
#include "grid/QvDbGrid.h"

#include "components/AccesoDatos.h"
#include "platform/ControlesLista.h"

#include <QAbstractListModel>
#include <QListView>

#include <sqlite3.h>

using namespace QvDbGridSql;

// One entry per page, "1" to "n", made when the list shows it: filling the selector costs the same for
// ten pages as for ten thousand.
class ModeloPaginas : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& padre = {}) const override { return padre.isValid() ? 0 : paginas_; }
    QVariant data(const QModelIndex& i, int rol) const override {
        if (!i.isValid() || i.row() >= paginas_ || (rol != Qt::DisplayRole && rol != Qt::EditRole))
            return {};
        return QString::number(i.row() + 1);
    }
    void Fijar(int paginas) {
        if (paginas == paginas_)
            return;
        beginResetModel();
        paginas_ = paginas;
        endResetModel();
    }

private:
    int paginas_ = 0;
};

namespace {

// Commits by other connections since the last read change it; -1 when it cannot be read.
qint64 VersionDatos(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    qint64 v = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return v;
}

}  // namespace

void QvDbGrid::LlenarSelector(qint64 paginas) {
    if (!modeloPaginas_) {
        modeloPaginas_ = new ModeloPaginas(cboPagSelect);
        cboPagSelect->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        cboPagSelect->setMinimumContentsLength(3);
        if (auto* vista = qobject_cast<QListView*>(cboPagSelect->view()))
            vista->setUniformItemSizes(true);
        seleccionando_ = true;
        cboPagSelect->setModel(modeloPaginas_);
        seleccionando_ = false;
    }
    seleccionando_ = true;
    // An empty count still shows page "1".
    modeloPaginas_->Fijar(static_cast<int>(std::clamp<qint64>(paginas, 1, std::numeric_limits<int>::max())));
    cboPagSelect->ListIndex(-1);
    seleccionando_ = false;
}

bool QvDbGrid::PaginaPorClaves() const {
    return !desempate_.isEmpty() && MotorEnUso() == Motor::Sqlite && gDatos().ManejadorSqlite();
}

void QvDbGrid::OlvidarClaves() { claves_ = {}; }

const std::vector<qint64>* QvDbGrid::LeerClaves(const QString& consulta) {
    sqlite3* db = gDatos().ManejadorSqlite();
    if (!db)
        return nullptr;
    const qint64 cambios = sqlite3_total_changes64(db);
    const qint64 version = VersionDatos(db);
    const char* nombre = sqlite3_db_filename(db, "main");
    const QString archivo = QString::fromUtf8(nombre ? nombre : "");
    if (version >= 0 && claves_.version == version && claves_.cambios == cambios && claves_.conexion == db &&
        claves_.archivo == archivo && claves_.consulta == consulta)
        return &claves_.claves;
    OlvidarClaves();
    const QByteArray texto = gDatos().PrepararSql(consulta).toUtf8();
    sqlite3_stmt* st = nullptr;
    const char* resto = nullptr;
    if (sqlite3_prepare_v2(db, texto.constData(), static_cast<int>(texto.size()), &st, &resto) != SQLITE_OK || !st) {
        sqlite3_finalize(st);
        return nullptr;
    }
    std::vector<qint64> claves;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        claves.push_back(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE || version < 0)
        return nullptr;
    claves_.consulta = consulta;
    claves_.conexion = db;
    claves_.archivo = archivo;
    claves_.cambios = cambios;
    claves_.version = version;
    claves_.claves = std::move(claves);
    return &claves_.claves;
}

QString QvDbGrid::ConsultaPorClaves(const PedidoPagina& p, const QString& lista) {
    if (!PaginaPorClaves())
        return {};
    const std::vector<qint64>* claves = LeerClaves(ConsultaClaves(p));
    if (!claves)
        return {};
    const qint64 desde = (p.pagina - 1) * p.tamano;
    if (desde < 0 || desde >= static_cast<qint64>(claves->size()))
        return {};
    const qint64 cantidad = std::min<qint64>(p.tamano, static_cast<qint64>(claves->size()) - desde);
    return ConsultaPaginaPorClaves(p.tabla, lista, claves->data() + desde, cantidad);
}
