#pragma once
// The survey window's grid on the real program: where its controls lie on the maximized window, and what a
// clerk does with it that the tests read back from the database (a row removed with Delete tells which row
// the grid showed at that place).
#include <QDir>
#include <QFile>
#include <QPoint>

#include "ProgramaEnPantalla.h"
#include "core/Moneda.h"

namespace grilla_en_pantalla {

// Places on the maximized window, in pixels of its client area, from the design's twips (15 to a pixel
// at the server's 96 dots an inch) and the window's layout rule.
constexpr int Px(int twips) { return twips / 15; }

// The grid's command bar, under the inner grid. The grid reaches down to the foot frame, which the form
// places from its height; the form's height counts the window manager's frame.
inline int BarraComandos(int altoMarco) {
    const int grilla = altoMarco * 15 - 800 - 345 - 2775;   // the grid control's height
    return 2775 + grilla - 1000 - 255 + 400;                 // the inner grid leaves 1000 and the status bar,
                                                             // the bar takes 400
}
// The page selector in the command bar.
inline QPoint SelectorPagina(int altoMarco) { return {Px(60 + 4500 + 540), Px(BarraComandos(altoMarco) + 180 + 157)}; }
// The page buttons (525 twips wide, 510 high, `izquierda` from the bar's left).
inline QPoint BotonPagina(int altoMarco, int izquierda) {
    return {Px(60 + izquierda + 262), Px(BarraComandos(altoMarco) + 75 + 255)};
}
inline QPoint BotonSiguiente(int altoMarco) { return BotonPagina(altoMarco, 2790); }
inline QPoint BotonUltima(int altoMarco) { return BotonPagina(altoMarco, 3300); }
// The grid's ordering images (the arrows in the command bar, `arriba` twips from its top): 150 ascending,
// 330 descending; the natural order's beside them.
inline QPoint ImagenOrden(int altoMarco, int arriba) { return {Px(60 + 6285 + 90), Px(BarraComandos(altoMarco) + arriba + 90)}; }
constexpr int kAscendente = 150, kDescendente = 330;
inline QPoint ImagenOrdenNatural(int altoMarco) { return {Px(60 + 6525 + 90), Px(BarraComandos(altoMarco) + 240 + 90)}; }

// The header's check box "Finalizar la Relvanta".
inline const QPoint kFinalizar(Px(150) + 8, Px(600 + 1425 + 127));
// The first row under the grid's header, in its code column (a click there only makes it current).
inline const QPoint kPrimeraFila(Px(45) + 50, Px(2775 + 465) + 25);
// The grid's find box, after the tool bar (which may push it a little to the right).
inline const QPoint kBuscar(Px(45 + 5955) + 80, Px(2775 - 60 + 165 + 157));
// The grid's tool bar (at 45 + 4350 twips): the find button with its menu arrow, then Refresh, fit and
// export, each as wide as its icon and margins.
inline const QPoint kActualizar(Px(45 + 4350) + 49, Px(2775 - 60 + 150 + 165));
inline const QPoint kExportar(Px(45 + 4350) + 103, Px(2775 - 60 + 150 + 165));

}  // namespace grilla_en_pantalla

class GrillaEnPantalla : public ProgramaEnPantalla {
protected:
    // After `teclas`, Delete on the grid's current row, the question answered Yes with Alt+S.
    void BorrarFila(const QStringList& teclas = {}) {
        x.Teclas(teclas + QStringList{QStringLiteral("Delete")});
        ASSERT_TRUE(x.EsperarVentanaActiva(QStringLiteral("Atención!")));
        x.Tecla(QStringLiteral("alt+s"));
        ASSERT_TRUE(x.EsperarVentanaActiva(kPrincipal));
    }
    // The last page chosen in the page selector (clicked open, End, Enter), then Delete on its first row,
    // made current by a click and `teclas` after it.
    void BorrarPrimeraDeLaUltimaPagina(int altoMarco, const QStringList& teclas = {}) {
        using namespace grilla_en_pantalla;
        x.ClicEnVentana(SelectorPagina(altoMarco).x(), SelectorPagina(altoMarco).y());
        ASSERT_TRUE(x.EsperarDesplegable(true));
        x.Teclas({QStringLiteral("End"), QStringLiteral("Return")});
        ASSERT_TRUE(x.EsperarDesplegable(false));
        ASSERT_TRUE(EsperarQuieto());
        x.ClicEnVentana(kPrimeraFila.x(), kPrimeraFila.y());
        ASSERT_NO_FATAL_FAILURE(BorrarFila(teclas));
    }

    // Waits until the program is at rest (its window's thread in its event loop) and none of its threads
    // is at work: a grid reading behind while the window takes events has not shown its page yet.
    bool EsperarQuieto(int msMax = 30000) { return EsperarQuieto(x, msMax); }
    // The same of the program on `p` (a second workstation).
    static bool EsperarQuieto(PantallaX& p, int msMax = 30000) {
        const qint64 pid = p.Programa().processId();
        if (pid <= 0)
            return false;
        auto ocupado = [&] {
            for (const QString& hilo : QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                QFile stat(QStringLiteral("/proc/%1/task/%2/stat").arg(pid).arg(hilo));
                if (!stat.open(QIODevice::ReadOnly))
                    continue;   // a thread that just ended
                const QByteArray s = stat.readAll();
                const qsizetype fin = s.lastIndexOf(')');   // the state follows the name in parentheses
                if (fin >= 0 && fin + 2 < s.size() && (s[fin + 2] == 'R' || s[fin + 2] == 'D'))
                    return true;
            }
            return false;
        };
        int seguidas = 0;
        return PantallaX::Esperar(
                   [&] {
                       seguidas = ocupado() ? 0 : seguidas + 1;
                       return seguidas >= 3;
                   },
                   msMax) &&
               p.EsperarReposo(msMax);
    }

    // A stored relvanta of `filas` rows, numbered after the last one: codes "G1", "G2" ..., descriptions
    // "ARTICULO nnnn" (alternately upper and lower case, each number once), no competitor price. Its number.
    int RelvantaGuardada(int filas) {
        const int numero = ProximoNumero();
        proceso_robot::Sqlite db(base);
        EXPECT_TRUE(db.Ejecutar(
            QStringLiteral("INSERT INTO V_MV_RELVANTA (IdArticulo, DescripcionArticulo, Presentacion, Marca, Precio, "
                           "IdRelvanta, Fechacarga, IdLista, Finalizado, Usuario, Competidor1, Observaciones) "
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                           "SELECT printf('%25s', 'G' || i), CASE WHEN i % 2 THEN 'ARTICULO ' ELSE 'articulo ' END || "
                           "printf('%04d', (i * 37) % %2), 'UN', 'MARCA', 100, %1, '2026-12-01', '0001', 0, 'demo', "
                           "'Coto', '' FROM n;")
                .arg(numero)
                .arg(filas)));
        return numero;
    }
    // `p`'s grid to the cell of column `columna` (1 the code, 7 the first competitor) of row `fila`.
    static void ACelda(PantallaX& p, int columna, int fila = 1) {
        using namespace grilla_en_pantalla;
        p.ClicEnVentana(kPrimeraFila.x(), kPrimeraFila.y());
        ASSERT_TRUE(p.EsperarReposo());
        const QStringList teclas = QStringList(fila - 1, QStringLiteral("Down")) + QStringList(columna - 1, QStringLiteral("Right"));
        if (!teclas.isEmpty())
            p.Teclas(teclas);
        ASSERT_TRUE(p.EsperarReposo());
    }
    // The keys that type `texto` (xdotool's names), Enter after it when `enter`.
    static QStringList TeclasDe(const QString& texto, bool enter = true) {
        QStringList t;
        for (const QChar c : texto)
            t << (c == QLatin1Char(',') ? QStringLiteral("comma") : c == QLatin1Char('.') ? QStringLiteral("period") : QString(c));
        if (enter)
            t << QStringLiteral("Return");
        return t;
    }
    // A second workstation on the same database, under this one's locale, relvanta `numero` open on it.
    void SegundaTerminal(PantallaX& y, int numero = 2) {
        ASSERT_TRUE(y.Iniciar()) << y.Error().toStdString();
        y.Locale(Locale());
        ASSERT_TRUE(y.IniciarPrograma(programa, {proceso_robot::Conexion(base)}));
        ASSERT_TRUE(y.EsperarVentanaActiva(kPrincipal, 30000)) << y.SalidaPrograma().toStdString();
        ASSERT_TRUE(y.Teclas(TeclasDe(QString::number(numero)), 0));
        ASSERT_TRUE(y.EsperarReposo(60000));
    }
    // After a refusal of a price typed on the first row of the demo's relvanta 2 behind "21,5": back on the grid,
    // the refused cell's editor closed, only 21.5 is stored (the second and third competitors keep `r2` and `r3`,
    // as exact texts).
    void SoloElPrimerPrecioGuardado(const QString& r2, const QString& r3) {
        ASSERT_TRUE(x.EsperarVentanaActiva(kPrincipal));
        x.Tecla(QStringLiteral("Escape"));   // the refused cell's editor
        ASSERT_TRUE(EsperarQuieto());
        proceso_robot::Sqlite db(base);
        const auto precio = [&](const QString& columna) {
            return Moneda::DesdeTexto(db.Valor(QStringLiteral("SELECT %1 FROM V_MV_RELVANTA WHERE ID = (SELECT MIN(ID) FROM "
                                                              "V_MV_RELVANTA WHERE IdRelvanta = 2)")
                                                   .arg(columna))
                                          .toString())
                .ToString();
        };
        EXPECT_EQ(precio(QStringLiteral("Relvanta1")), QStringLiteral("21.5"));
        EXPECT_EQ(precio(QStringLiteral("Relvanta2")), r2);
        EXPECT_EQ(precio(QStringLiteral("Relvanta3")), r3);
    }
    // The relvanta opened by its number typed in the number box, as fast as a barcode scanner sends it.
    bool AbrirRelvanta(int numero) {
        QStringList teclas;
        for (const QChar c : QString::number(numero))
            teclas << QString(c);
        return x.Teclas(teclas + QStringList{QStringLiteral("Return")}, 0) && EsperarQuieto(60000);
    }
};
