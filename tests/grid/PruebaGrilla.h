#pragma once
// Shared set-up of the paged grid's tests: one QApplication, a fresh SQLite database with 45 rows of one
// relvanta (and a few of another), gDatos() connected to it, prompts scripted, and a grid placed with the
// survey window's saved settings. Pages are read back by the row keys in the grid's key column.
#include <gtest/gtest.h>

#include "support/ImprimirQt.h"
#include "core/AccesoDatos.h"
#include "framework/ModGlobal.h"
#include "grid/LectoresSqlite.h"
#include "grid/QvDbGrid.h"
#include "platform/Controles.h"
#include "platform/ControlesLista.h"
#include "platform/Eventos.h"
#include "platform/FlexGrid.h"
#include "core/Prompt.h"
#include "support/AplicacionPrueba.h"
#include "support/BaseDePrueba.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProgressBar>
#include <QTableView>
#include <QToolBar>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

// The grid's private parts that the tests look at.
struct QvDbGridAccesoPruebas {
    static ComboBox* Selector(QvDbGrid& g) { return g.cboPagSelect; }
    static ComboBox* Registros(QvDbGrid& g) { return g.CboRegistros; }
    static ComboBox* FiltroCampo(QvDbGrid& g) { return g.CboFiltroCampo; }
    static Label* Etiqueta(QvDbGrid& g) { return g.lblPaginas; }
    static CommandButton* Boton(QvDbGrid& g, const QString& nombre) {
        return g.findChild<CommandButton*>(nombre);
    }
    static CommandButton* Cancelar(QvDbGrid& g) { return g.CmdCancel; }
    static Frame* Comandos(QvDbGrid& g) { return g.FrmComandos; }
    static Frame* Filtros(QvDbGrid& g) { return g.FrmFiltros; }
    static QString Filtro(QvDbGrid& g) { return g.filtro_; }
    static QString Tabla(QvDbGrid& g) { return g.tabla_; }
    static QString CamposVisibles(QvDbGrid& g) { return g.camposVisibles_; }
    static QString CamposFecha(QvDbGrid& g) { return g.camposFecha_; }
    static void AgregarFiltro(QvDbGrid& g, const QString& c) { g.AgregarFiltro(c); }
    static void Actualizar(QvDbGrid& g) { g.Toolbar1_ButtonClick(QStringLiteral("ACTUALIZAR")); }
    static void Buscar(QvDbGrid& g) { g.Toolbar1_ButtonClick(QStringLiteral("BUSCAR")); }
    static void MenuOrden(QvDbGrid& g, int item) { g.Toolbar2_ButtonMenuClick(item); }
    static int AnchoX(QvDbGrid& g, int letras) { return g.AnchoX(letras); }
    // The row ids the pages are taken from (none when the grid pages by offset).
    static size_t ClavesLeidas(QvDbGrid& g) { return g.claves_.claves.size(); }
    static int SeguidasPorRegistro(QvDbGrid& g) { return g.seguidasRegistro_; }
    static qint64 EntradasLeidas(QvDbGrid& g) { return g.entradasLeidas_; }
    static int PaginasEnPartes(QvDbGrid& g) { return g.paginasEnPartes_; }
    // Lists taken from the list of the same rows in another order, and the part of the table they may hold at most.
    static int ListasReordenadas(QvDbGrid& g) { return g.listasReordenadas_; }
    static void PartesDeLaTabla(QvDbGrid& g, qint64 partes) { g.partesDeLaTabla_ = partes; }
    static int HilosEnPartes(QvDbGrid& g) { return g.hilosEnPartes_; }
    // The processors the grid counts on for the parts, whatever the machine has.
    static void Procesadores(QvDbGrid& g, unsigned n) { g.procesadores_ = n; }
    // Pages made of several reads that another connection's commit overtook, taken again by their offset.
    static int PaginasRehechas(QvDbGrid& g) { return g.paginasRehechas_; }
    // Such pages brought to one moment by the rows the change log names, not read again.
    static int PaginasAlDia(QvDbGrid& g) { return g.paginasAlDia_; }
    // Such pages the writes moved, read again behind (not whole on the window's thread).
    static int PaginasReleidas(QvDbGrid& g) { return g.paginasReleidas_; }
    static void FilasPorParte(QvDbGrid& g, qint64 filas) { g.filasPorParte_ = filas; }
    static int LecturasDeClaves(QvDbGrid& g) { return g.lecturasClaves_; }
    // The list being read behind: waited for (taken on the next page load), its reach, and a step run on
    // its thread once its read has begun.
    static void EsperarLectura(QvDbGrid& g) { g.EsperarLectura(); }
    // The list of the view before, kept apart, forgotten: a view coming back to it has no list at hand.
    static void OlvidarListaAparte(QvDbGrid& g) { g.aparte_ = {}; }
    static bool LecturaEnCurso(QvDbGrid& g) { return g.lectura_ != nullptr; }
    static void Alcance(QvDbGrid& g, qint64 filas) { g.alcance_ = filas; }
    // The read-only connections the reads behind opened so far (each kept for the reads after).
    static int ConexionesAbiertas(QvDbGrid& g) { return g.lectores_ ? g.lectores_->Abiertas() : 0; }
    static void PruebaLectura(QvDbGrid& g, std::function<void()> f) { g.pruebaLectura_ = std::move(f); }
    // A step run on its thread with its statement prepared, before its first step (before its snapshot).
    static void PruebaInicio(QvDbGrid& g, std::function<void()> f) { g.pruebaInicio_ = std::move(f); }
    // A step run as CargarCampos has read each field (its index in the SELECT).
    static void PruebaCampo(QvDbGrid& g, std::function<void(int)> f) { g.pruebaCampo_ = std::move(f); }
    // A step run on the thread of a count or page read behind the window, before its statement; and how
    // many waits for such reads there were.
    static void PruebaDetras(QvDbGrid& g, std::function<void()> f) { g.pruebaDetras_ = std::move(f); }
    static void PruebaTrasDetras(QvDbGrid& g, std::function<void()> f) { g.pruebaTrasDetras_ = std::move(f); }
    static int LecturasDetras(QvDbGrid& g) { return g.lecturasDetras_; }
    static int CuentasPorRegistro(QvDbGrid& g) { return g.cuentasPorRegistro_; }
    // The rows written the list places one by one at most (past them it is read again).
    static void MaximoColocadas(QvDbGrid& g, size_t filas) { g.maximoColocadas_ = filas; }
    // The rows COUNT(*) counts for the cost of one looked up: 0, the count by the change log whenever it answers.
    static void FilasPorBusqueda(QvDbGrid& g, qint64 filas) { g.filasPorBusqueda_ = filas; }
    // The reads no longer wanted: how many there are, how many have not ended, and the rows the ended read.
    static size_t Dejadas(QvDbGrid& g) { return g.dejadas_.size(); }
    static size_t DejadasEnCurso(QvDbGrid& g) { return g.DejadasEnCurso(); }
    static size_t FilasLeidasPorDejadas(QvDbGrid& g) {
        size_t filas = 0;
        g.DejadasEnCurso(&filas);
        return filas;
    }
    // The CPU time a count may take before it is left to the list read behind, and whether it was.
    static void TopeCuenta(QvDbGrid& g, qint64 ns) { g.topeCuentaNs_ = ns; }
    static bool CuentaPendiente(QvDbGrid& g) { return g.cuentaPendiente_; }
    // Whether a count given up on its budget goes on behind on its own (else the list read behind gives it).
    static void ContarDetras(QvDbGrid& g, bool si) { g.contarDetras_ = si; }
    // The current page's query in its offset form, as the grid builds it without keys.
    static QString ConsultaPorDesplazamiento(QvDbGrid& g) {
        return QvDbGridSql::ConsultaPagina(g.ArmarPedido(g.orderBy_),
                                           g.ArmarCampos(g.camposSel_.trimmed().isEmpty() ? g.campos_ : g.camposSel_));
    }
};
using Acceso = QvDbGridAccesoPruebas;

namespace prueba_grilla {

// The fixture's rows: ID i, article "A<i>", brand and price repeating so that orderings tie.
inline QString Marca(int i) { return QStringLiteral("M%1").arg((i * 7) % 4); }
inline int Precio(int i) { return (i * 13) % 10; }

inline QString FilasRelvanta(int cantidad = 45) {
    QString sql;
    for (int i = 1; i <= cantidad; ++i)
        sql += QStringLiteral("INSERT INTO V_MV_RELVANTA (ID, IdArticulo, DescripcionArticulo, Marca, Precio, IdRelvanta, "
                              "Fechacarga) VALUES (%1, 'A%2', 'Articulo %2', '%3', %4, 7, '2024-05-01');\n")
                   .arg(i)
                   .arg(i, 2, 10, QLatin1Char('0'))
                   .arg(Marca(i))
                   .arg(Precio(i));
    for (int i = 101; i <= 104; ++i)
        sql += QStringLiteral("INSERT INTO V_MV_RELVANTA (ID, IdArticulo, Marca, Precio, IdRelvanta) "
                              "VALUES (%1, 'B%1', 'M0', 1, 8);\n")
                   .arg(i);
    return sql;
}

inline const QString kSelect =
    QStringLiteral("SELECT IdArticulo, DescripcionArticulo, Marca, Precio, ID FROM V_MV_RELVANTA WHERE IdRelvanta = 7");

// Chooses `campo` in the find bar's field list.
inline void ElegirCampoDeBusqueda(QvDbGrid& g, const QString& campo) {
    ComboBox* cbo = Acceso::FiltroCampo(g);
    for (int i = 0; i < cbo->ListCount(); ++i) {
        if (cbo->List(i) == campo) {
            cbo->ListIndex(i);
            return;
        }
    }
    ADD_FAILURE() << "no field " << campo.toStdString();
}

// `campo` chosen, `texto` typed in the find box and Enter pressed there, as the user does.
inline void BuscarEnBarra(QvDbGrid& g, const QString& campo, const QString& texto) {
    ElegirCampoDeBusqueda(g, campo);
    TextBox* caja = g.findChild<TextBox*>(QStringLiteral("txtBuscar"));
    caja->setFocus();
    caja->Text(texto);
    QKeyEvent baja(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(caja, &baja);
    QKeyEvent sube(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(caja, &sube);
}

class PruebaGrilla : public ::testing::Test {
protected:
    void SetUp() override {
        AplicacionDePrueba();
        LiberarDatos();
        FijarNombreEjecutable(QStringLiteral("relvanta"));
        ServicioMensajes::Guionizar();
        ServicioMensajes::LimpiarMostrados();
        base_ = std::make_unique<BaseDePrueba>(QStringList{}, QStringList{FilasRelvanta()});
        ASSERT_TRUE(base_->Valida()) << base_->Error().toStdString();
        ASSERT_TRUE(base_->Conectar(gDatos()));
        grilla_ = std::make_unique<QvDbGrid>(nullptr);
        grilla_->ReadProperties(AjustesEncuesta());
    }
    void TearDown() override {
        grilla_.reset();
        LiberarDatos();
        ServicioMensajes::DejarDeGuionizar();
        FijarNombreEjecutable(QString());
    }

    // The survey window's saved settings of its grid, with the key column of the fixture.
    static BolsaPropiedades AjustesEncuesta(const QString& clave = QStringLiteral("ID")) {
        BolsaPropiedades b;
        b.WriteProperty(QStringLiteral("PrimaryKey"), clave);
        b.WriteProperty(QStringLiteral("PageSize"), 20);
        b.WriteProperty(QStringLiteral("AnchoColFijo"), false);
        b.WriteProperty(QStringLiteral("Columnas"), false);
        b.WriteProperty(QStringLiteral("OcultarOrdenar"), false);
        b.WriteProperty(QStringLiteral("OrdenSent"), 0);
        b.WriteProperty(QStringLiteral("FormatDate"), 103);
        for (const char* vacio : {"SQL", "CamposSel", "Campos", "OrdinalSel", "OrderBy"})
            b.WriteProperty(QString::fromLatin1(vacio), QString());
        return b;
    }

    QvDbGrid& G() { return *grilla_; }
    FlexGrid& Grilla() { return *grilla_->MsFlexGrid; }

    void Cargar(const QString& sql = kSelect) {
        G().SQL(sql);
        G().LoadQvDBGrid();
    }

    // The row keys of the page shown, read in the first column titled "ID".
    std::vector<int> Claves() {
        std::vector<int> r;
        FlexGrid& g = Grilla();
        int columna = -1;
        for (int c = 1; c < g.Cols() && columna < 0; ++c)
            if (g.TextMatrix(0, c) == QStringLiteral("ID"))
                columna = c;
        if (columna < 0)
            return r;
        for (int f = 1; f < g.Rows(); ++f) {
            const QString t = g.TextMatrix(f, columna);
            if (!t.isEmpty())
                r.push_back(t.toInt());
        }
        return r;
    }

    // Every page from the first to the last, by the next-page button; `enCadaPagina` looks at each.
    std::vector<int> TodasLasPaginas(const std::function<void()>& enCadaPagina = {}) {
        std::vector<int> r;
        int uno = 1;
        G().CargarPagina(uno);
        for (;;) {
            if (enCadaPagina)
                enCadaPagina();
            const auto c = Claves();
            r.insert(r.end(), c.begin(), c.end());
            if (G().PaginaActual() >= G().UltimaPagina())
                break;
            Acceso::Boton(G(), QStringLiteral("cmdSiguiente"))->click();
        }
        return r;
    }

    static std::vector<int> Rango(int desde, int hasta) {
        std::vector<int> r;
        for (int i = desde; i <= hasta; ++i)
            r.push_back(i);
        return r;
    }

    // The fixture's keys sorted by a comparison, ties broken by the key.
    template <class Menor>
    static std::vector<int> Ordenadas(Menor menor) {
        std::vector<int> r = Rango(1, 45);
        std::stable_sort(r.begin(), r.end(), menor);
        return r;
    }

    // A key pressed in the inner grid, as the user's.
    void TeclaGrilla(int teclaQt) {
        QWidget* vista = Grilla().Vista();
        QKeyEvent baja(QEvent::KeyPress, teclaQt, Qt::NoModifier);
        QApplication::sendEvent(vista, &baja);
        QKeyEvent sube(QEvent::KeyRelease, teclaQt, Qt::NoModifier);
        QApplication::sendEvent(vista, &sube);
    }

    std::vector<QString> Mensajes() const {
        std::vector<QString> r;
        for (const auto& m : ServicioMensajes::Mostrados())
            r.push_back(m.texto);
        return r;
    }

    std::unique_ptr<BaseDePrueba> base_;
    std::unique_ptr<QvDbGrid> grilla_;
};

}  // namespace prueba_grilla
