#pragma once
// FormularioVB: the base of every window. Load/Unload/Resize/Activate events, KeyPreview (the window
// sees each key before the focused control), Default and Cancel buttons, ScaleWidth/ScaleHeight and
// geometry in twips, tab order from the controls' TabIndex, controls aligned to an edge.
#include "platform/ControlesBase.h"

#include <QDialog>
#include <QPointer>
#include <vector>

class CommandButton;

namespace vb {
constexpr int vbAlignNone = 0, vbAlignTop = 1, vbAlignBottom = 2, vbAlignLeft = 3, vbAlignRight = 4;
// BorderStyle of a window.
constexpr int vbBSNone = 0, vbFixedSingle = 1, vbSizable = 2, vbFixedDialog = 3, vbFixedToolWindow = 4,
              vbSizableToolWindow = 5;
// StartUpPosition.
constexpr int vbStartUpManual = 0, vbStartUpOwner = 1, vbStartUpScreen = 2, vbStartUpWindowsDefault = 3;
}

class FormularioVB : public QDialog, public EventosTeclado, public GeometriaTw<FormularioVB> {
    Q_OBJECT
public:
    explicit FormularioVB(QWidget* padre = nullptr, const QString& nombre = {});
    ~FormularioVB() override;

    QString Caption() const { return windowTitle(); }
    void Caption(const QString& c) { setWindowTitle(c); }
    bool KeyPreview() const { return keyPreview_; }
    void KeyPreview(bool v) { keyPreview_ = v; }

    // Life cycle. Cargar raises Load once (Show does it when needed); Show with vbModal runs the window
    // through the dialog runner and returns its result; Descargar raises QueryUnload and Unload and closes
    // the window unless a handler set Cancel; returns false when cancelled.
    void Cargar();
    bool Cargado() const { return cargado_; }
    int Show(int modal = vb::vbModeless);
    void Hide() { hide(); }
    bool Descargar();

    // Events.
    std::function<void()> Load, Resize, Activate, Deactivate;
    std::function<void(int& Cancel)> Unload;
    std::function<void(int& Cancel, int UnloadMode)> QueryUnload;   // UnloadMode: vbFormControlMenu, vbFormCode
    std::function<void()> Click, DblClick;

    // Geometry in twips. ScaleWidth/ScaleHeight: the inner area; Left/Top/Width/Height: the outer window.
    int ScaleWidth() const;
    int ScaleHeight() const;
    // Left and Top come from GeometriaTw (a window's frame); its size counts the frame too.
    QWidget* WidgetTw() const { return const_cast<FormularioVB*>(this); }
    int Width() const;
    void Width(int twips);
    int Height() const;
    void Height(int twips);
    void Move(int left, std::optional<int> top = std::nullopt, std::optional<int> width = std::nullopt,
              std::optional<int> height = std::nullopt);
    int WindowState() const;
    void WindowState(int estado);   // vbNormal, vbMinimized, vbMaximized
    int BorderStyle() const { return borderStyle_; }
    void BorderStyle(int estilo);
    void MinButton(bool v);
    void MaxButton(bool v);
    void ControlBox(bool v);
    void ShowInTaskbar(bool v);
    void StartUpPosition(int p) { startUp_ = p; }

    // Controls.
    std::vector<ControlVB*> Controles() const;   // every wrapper of the window, in creation order
    ControlVB* Control(const QString& nombre, int indice = -1) const;   // by name (case ignored) and index
    // Chains the tab order by TabIndex (wrappers and widgets given one with FijarTabIndex); Show does it.
    void AplicarOrdenTabulacion();
    // Moves the focus to the next (or previous) control of the tab order, as Tab does, and runs the
    // Validate the move needs. False when the focus did not move.
    bool MoverFoco(bool atras = false);
    CommandButton* BotonPredeterminado() const;   // the Default button, if any
    CommandButton* BotonCancelar() const;         // the Cancel button, if any

    // Keeps a child on an edge of the window (status bar, toolbar), placed before each Resize event.
    void Alinear(QWidget* hijo, int alineacion);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    bool event(QEvent* e) override;

private:
    void ColocarAlineados();
    void AplicarBordes();
    void Redimensionar(int ancho, int alto);
    bool keyPreview_ = false;
    bool cargado_ = false;
    bool ordenAplicado_ = false;
    bool cerrandoPorCodigo_ = false;
    bool posicionado_ = false;
    int borderStyle_ = vb::vbSizable;
    bool minButton_ = true, maxButton_ = true, controlBox_ = true, showInTaskbar_ = true;
    int startUp_ = vb::vbStartUpWindowsDefault;
    int estadoInicial_ = vb::vbNormal;
    std::vector<std::pair<QPointer<QWidget>, int>> alineados_;
};
