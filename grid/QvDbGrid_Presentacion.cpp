// What makes a loaded page presentable: the ordering clause it was read with, the running number in
// column 0 and the column widths.
#include "grid/QvDbGrid.h"

#include "platform/BarraEstado.h"
#include "platform/ControlesBase.h"
#include "platform/FlexGrid.h"
#include "platform/Twips.h"
#include "core/Vb.h"

using namespace QvDbGridSql;

// Width in twips of a run of capital letters X in the control's own font.
int QvDbGrid::AnchoX(int letras) const { return AnchoTextoTw(this, QString(std::max(0, letras), QLatin1Char('X'))); }

// Rebuilds OrderBy from the direction, the mode and the grid's current column, and shows it.
void QvDbGrid::ArmarOrden() {
    EjecutarPasos({{[&] { colOrden_ = MsFlexGrid1->Col(); }}, {[&] { orderBy_ = OrdenPrevisto(); }}}, PasarDeLargo);
    MostrarOrden();
}

void QvDbGrid::MostrarOrden() {
    EjecutarPasos({{[&] { StatusBar1->Panels(1).Text(QStringLiteral(" Orden: ") + orderBy_); }}}, PasarDeLargo);
}

QString QvDbGrid::OrdenPrevisto() const {
    int col = colOrden_;
    QString orden = orderBy_;
    const auto ordenar = [&] {
        switch (ordenSent_) {
        case 0: orden = AnalizarSelect(sql_).ordenNatural; break;
        case 1:
        case 2: {
            // The column is named by the field behind it, not by its caption: a host may show another
            // caption. Column 0 (the running number) orders nothing.
            QString campo;
            if (col >= 1 && col - 1 < nombresColumnas_.size())
                campo = nombresColumnas_[col - 1];
            else if (col >= 1)
                campo = MsFlexGrid1->TextMatrix(0, col);
            if (campo.isEmpty())
                break;
            const QString e = EquiCampo(EntreCorchetes(campo), false);
            orden = ArmarOrdenColumna(orderBy_, e, ordenSent_, order_);
            break;
        }
        default: break;   // 3: kept as it is
        }
    };
    EjecutarPasos({{[&] { col = MsFlexGrid1->Col(); }}, {ordenar}}, PasarDeLargo);
    return orden;
}

void QvDbGrid::AsignarOrdinal() {
    const qint64 desde = static_cast<qint64>(paginaActual_ - 1) * pageSize_;
    // Each row's number and each tinted cell on its own: one that fails leaves the rest numbered.
    const auto numerar = [&] {
        for (int r = 1; r < MsFlexGrid1->Rows(); ++r) {
            EjecutarPasos({{[&] { MsFlexGrid1->TextMatrix(r, 0, QString::number(desde + r)); }}}, PasarDeLargo);
            if (pColorIntercalado && r % 2 == 0) {
                for (int c = 1; c < MsFlexGrid1->Cols(); ++c) {
                    EjecutarPasos({{[&] {
                                      MsFlexGrid1->Row(r);
                                      MsFlexGrid1->Col(c);
                                      MsFlexGrid1->CellBackColor(vb::vbButtonFace);
                                  }}},
                                  PasarDeLargo);
                }
            }
        }
    };
    EjecutarPasos(
        {
            {numerar},
            {[&] {
                const int digitos = static_cast<int>(QString::number(MsFlexGrid1->Rows() + desde).size());
                MsFlexGrid1->ColWidth(0, AnchoX(digitos + 1));
            }},
            {[&] {
                if (MsFlexGrid1->Row() == 0 && MsFlexGrid1->Rows() > 1)
                    MsFlexGrid1->Row(1);
            }},
            {[&] { MsFlexGrid1->SetFocus(); }},
        },
        PasarDeLargo);
}

void QvDbGrid::AjustarColumnas() {
    for (int c = 1; c < MsFlexGrid1->Cols(); ++c) {
        const auto ajustar = [&] {
            if (MsFlexGrid1->ColWidth(c) == 0)
                return;   // hidden by the host: stays hidden
            qsizetype largo = MsFlexGrid1->TextMatrix(0, c).size();
            for (int r = 0; r < MsFlexGrid1->Rows(); ++r)
                largo = std::max(largo, MsFlexGrid1->TextMatrix(r, c).size());
            const int l = static_cast<int>(largo);
            MsFlexGrid1->ColWidth(c, l >= 20 ? AnchoX(l) - 600 : AnchoX(l) + 500);
        };
        EjecutarPasos({{ajustar}}, PasarDeLargo);
    }
}
