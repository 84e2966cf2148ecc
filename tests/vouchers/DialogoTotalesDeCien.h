#pragma once
// The totals dialog over a sale of 100 taxed at 21 (VAT 21), shown not modal and loaded, on a fresh
// database with the totals fixtures: what the tests of its accept share.
#include "ArnesComprobante.h"

#include "framework/ModGlobal.h"
#include "platform/FlexGrid.h"
#include "vouchers/payments/FrmMvVentasTotales.h"

#include <QApplication>

#include <memory>

class DialogoTotalesDeCien : public ArnesComprobante {
protected:
    void TearDown() override {
        d.reset();
        ArnesComprobante::TearDown();
    }
    void Abrir(const QStringList& textos = {}) {
        ASSERT_NO_FATAL_FAILURE(
            Preparar({"vouchers_totales.sql", "vouchers_totales_dialogo.sql"}, textos, QStringLiteral("nulo")));
        gCantidadDecimales = QStringLiteral("2");
        gMaxDto = Moneda(50);
    }
    // `conPagos`: with its payment tab.
    void Mostrar(bool conPagos = false) {
        const auto cien = Moneda::DesdeTexto(QStringLiteral("100"));
        r = RegistroTotales();
        r.pParcial = r.pNetoGravado = r.pNetoGravado1 = r.pRepuestosSinIVA = r.pNetoGravadoInsumos = cien;
        r.pNetoGravadoPorClaseYTasa[1][0] = cien;
        r.pAlicIVA = QStringLiteral("21.00");
        r.pAlicIVA2 = r.pAlicIVA3 = QStringLiteral("0.00");   // as the totals class hands empty slots
        r.pImporteIVA = r.pImporteIvaInsumos = Moneda::DesdeTexto(QStringLiteral("21"));
        r.pCondicionIVA = QStringLiteral("1");
        r.pNoHabilitarMediosDePago = !conPagos;
        d = std::make_unique<FrmMvVentasTotales>(r);
        d->Show();
        QApplication::processEvents();
    }
    void Tecla(int tecla) {
        int k = tecla;
        d->Form_KeyDown(k, 0);
    }
    void Escribir(const char* campo, const char* texto) {
        TextBox& t = d->Campo(QString::fromLatin1(campo));
        t.Text(QString::fromLatin1(texto));
        d->CampoValida(t);
    }
    QString Caja(const char* campo) const { return d->Campo(QString::fromLatin1(campo)).Text(); }
    // Row 1 of the payment grid a VAT withholding of `importe` (the editor opened on load closed first:
    // the cells are set directly).
    void FilaRetencion(const QString& importe) {
        d->txtEdit2->Visible(false);
        FlexGrid& g = *d->MSFlexGrid2;
        g.TextMatrix(1, 0, QStringLiteral("RI"));
        g.TextMatrix(1, 15, QStringLiteral("RI"));
        g.TextMatrix(1, 7, importe);
    }
    RegistroTotales r;
    std::unique_ptr<FrmMvVentasTotales> d;
};
