#pragma once
// The family's toolbar: eight keyed buttons (new, delete, report, query, sheet, cancel, save, close), each
// with its enable switch, a flat or raised style, function-key shortcuts that the window hands over from its
// KeyDown, and a click event that carries the button's key. A disabled button raises nothing, by mouse or
// by key. The buttons never take the focus, so a click does not move it (nor validate the field that has it).
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>

class QToolButton;

namespace vb {
// Style values.
constexpr int tbrStandard = 0, tbrFlat = 1;
}

class TulvaBar : public QWidget {
    Q_OBJECT
    // The enable switches, by the names the windows' saved settings use.
    Q_PROPERTY(bool nuevoenabled READ nuevoenabled WRITE nuevoenabled)
    Q_PROPERTY(bool borrarenabled READ borrarenabled WRITE borrarenabled)
    Q_PROPERTY(bool reporteenabled READ reporteenabled WRITE reporteenabled)
    Q_PROPERTY(bool consultaenabled READ consultaenabled WRITE consultaenabled)
    Q_PROPERTY(bool planillaenabled READ planillaenabled WRITE planillaenabled)
    Q_PROPERTY(bool cancelarenabled READ cancelarenabled WRITE cancelarenabled)
    Q_PROPERTY(bool grabarenabled READ grabarenabled WRITE grabarenabled)
    Q_PROPERTY(bool cerrarenabled READ cerrarenabled WRITE cerrarenabled)

public:
    // Button keys, in the bar's order.
    static inline const QString NUEVO = QStringLiteral("NUEVO");
    static inline const QString BORRAR = QStringLiteral("BORRAR");
    static inline const QString REPORTE = QStringLiteral("REPORTE");
    static inline const QString CONSULTAR = QStringLiteral("CONSULTAR");
    static inline const QString PLANILLA = QStringLiteral("PLANILLA");
    static inline const QString CANCELAR = QStringLiteral("CANCELAR");
    static inline const QString GRABAR = QStringLiteral("GRABAR");
    static inline const QString CERRAR = QStringLiteral("CERRAR");
    static QStringList Claves();

    // A new bar has every switch off, as the windows design it.
    explicit TulvaBar(QWidget* padre = nullptr, const QString& nombre = QStringLiteral("TulvaBar1"));

    // Enable switch of a button by its key (without regard to case); an unknown key raises ErrorVB 35601.
    bool Habilitado(const QString& clave) const;
    void Habilitar(const QString& clave, bool habilitado);

    bool nuevoenabled() const { return Habilitado(NUEVO); }
    void nuevoenabled(bool v) { Habilitar(NUEVO, v); }
    bool borrarenabled() const { return Habilitado(BORRAR); }
    void borrarenabled(bool v) { Habilitar(BORRAR, v); }
    bool reporteenabled() const { return Habilitado(REPORTE); }
    void reporteenabled(bool v) { Habilitar(REPORTE, v); }
    bool consultaenabled() const { return Habilitado(CONSULTAR); }
    void consultaenabled(bool v) { Habilitar(CONSULTAR, v); }
    bool planillaenabled() const { return Habilitado(PLANILLA); }
    void planillaenabled(bool v) { Habilitar(PLANILLA, v); }
    bool cancelarenabled() const { return Habilitado(CANCELAR); }
    void cancelarenabled(bool v) { Habilitar(CANCELAR, v); }
    bool grabarenabled() const { return Habilitado(GRABAR); }
    void grabarenabled(bool v) { Habilitar(GRABAR, v); }
    bool cerrarenabled() const { return Habilitado(CERRAR); }
    void cerrarenabled(bool v) { Habilitar(CERRAR, v); }

    // vb::tbrStandard (raised buttons) or vb::tbrFlat (the workstation's FlatToolbars setting).
    int Style() const { return estilo_; }
    void Style(int estilo);

    // The key shortcuts: F3 new, F4 delete, F7 report, F8 query, F9 sheet, F10 cancel, F12 save; close has none.
    // A shortcut of an enabled button raises its click and sets KeyCode to 0; any other key, or the key of a
    // disabled button, leaves KeyCode as it was. F2, F5 and F6 stay free for the windows.
    void TeclaAtajo(int& KeyCode);
    static int TeclaDe(const QString& clave);   // 0 when the button has no shortcut

    // Clicks a button as the mouse does: raises Click unless the button (or the bar) is disabled.
    // Returns whether the click was raised.
    bool Pulsar(const QString& clave);

    // The button of a key (for tests and look); nullptr for an unknown key.
    QToolButton* Boton(const QString& clave) const;

    // Raised with the button's key.
    std::function<void(const QString& Key)> Click;

private:
    QToolButton* botonOError(const QString& clave) const;
    void pulsado(const QString& clave);

    std::map<QString, QToolButton*> botones_;
    int estilo_ = vb::tbrStandard;
};
