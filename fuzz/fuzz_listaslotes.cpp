// The voucher library's pipe lists of lots, serials, positions and quantities ("|A|B|C|"), read by the
// voucher class's helpers and written by the lots dialog. No crash, and
//  - any text: the readers agree with one another (ExtraeSerieLote gives ItemsSerieLote's items in order and
//    "" past them; Cantidad_Series_Lotes counts what DescomponeSerieLote splits; Busca_Lotes_Series answers
//    within the list; every array ends with its one empty element);
//  - a list written from codes a cell takes (lotes::MotivoCodigoNoValido) reads back as those codes:
//    untrimmed by ItemsSerieLote and ExtraeSerieLote, trimmed by DescomponeSerieLote, found at its first
//    place (case ignored) by Busca_Lotes_Series, counted and made distinct as the stock posting counts them;
//    with CHR(255) inserted each item gains it; "|pos*cant|" lists split into the positions and the
//    quantities written, a quantity written as the cells write it reading back as itself;
//  - the serials and lots dialog, given such a list as the line's earlier list, gives back on accept the
//    list of its rows (blank rows take the first value, as the dialog fills them; "-" for a row left blank),
//    and in its choose mode the earlier lot and serial pairs, each once; both read back by the helpers.
// Input: the first byte chooses the case (0 any text, 1 a written list, 2 the entry dialog, 3 the choose
// dialog), then the texts.
#include "components/Moneda.h"
#include "fuzz/FuzzComun.h"
#include "fuzz/FuzzEntorno.h"
#include "platform/Errores.h"
#include "platform/Vb.h"
#include "vouchers/lots/ComunLotes.h"
#include "vouchers/lots/FrmCargaLotesySeries.h"
#include "vouchers/numbering/ClsCmnCptes.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace {

ClsCmnCptes& Cmn() {
    static ClsCmnCptes* c = new ClsCmnCptes;
    return *c;
}

QString Texto(FuzzedDataProvider& d, size_t largo) { return QString::fromStdString(d.ConsumeRandomLengthString(largo)); }

// A code a cell takes, made from any text: what no cell takes is left out, and it is cut to 25 characters.
QString Codigo(FuzzedDataProvider& d, bool sinAsterisco = false) {
    const QString t = Texto(d, 40);
    QString r;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate()) {
            r += c;
            r += t[++i];
            continue;
        }
        if (c == u'|' || c == lotes::kSeparadorPar || c.category() == QChar::Other_Control || c.isSurrogate() ||
            (sinAsterisco && c == u'*'))
            continue;
        r += c;
    }
    while (lotes::Caracteres(vb::Trim(r)) > lotes::kLargoCodigo) r.chop(r.endsWith(u' ') ? 1 : (r.back().isLowSurrogate() ? 2 : 1));
    RV_EXIGIR(lotes::MotivoCodigoNoValido(r).isEmpty(), Mostrar("codigo", r), Mostrar("motivo", lotes::MotivoCodigoNoValido(r)));
    return r;
}

QStringList Codigos(FuzzedDataProvider& d, int minimo = 1) {
    QStringList r;
    const int n = d.ConsumeIntegralInRange<int>(minimo, 12);
    for (int i = 0; i < n; ++i) r << (d.ConsumeIntegralInRange<int>(0, 5) == 0 ? QString(d.ConsumeIntegralInRange<int>(0, 2), u' ') : Codigo(d));
    return r;
}

QString Lista(const QStringList& items) { return u'|' + items.join(u'|') + u'|'; }

QStringList Recortados(const QStringList& items) {
    QStringList r;
    for (const QString& i : items) r << vb::Trim(i);
    return r;
}

// Whatever the text, the readers agree with one another.
void CualquierTexto(FuzzedDataProvider& d) {
    const QString a = Texto(d, 400), b = Texto(d, 200), x = Texto(d, 30);
    ClsCmnCptes& c = Cmn();
    const QStringList items = ClsCmnCptes::ItemsSerieLote(a);
    for (int k = 1; k <= items.size() + 1; ++k)
        RV_EXIGIR(c.ExtraeSerieLote(a, k) == (k <= items.size() ? items[k - 1] : QString()), Mostrar("lista", a));
    QStringList arreglo;
    c.DescomponeSerieLote(a, arreglo);
    RV_EXIGIR(!arreglo.isEmpty() && arreglo.last().isEmpty(), Mostrar("lista", a));
    RV_EXIGIR(c.Cantidad_Series_Lotes(a) == (a.isEmpty() ? 0 : arreglo.size() - 1), Mostrar("lista", a));
    const qint32 donde = c.Busca_Lotes_Series(a, x);
    RV_EXIGIR(donde >= 0 && donde <= items.size() + 1, Mostrar("lista", a), Mostrar("buscado", x));
    QStringList posiciones, cantidades, lotesLeidos;
    c.DescomponePosicionCantidadLote(a, b, posiciones, cantidades, lotesLeidos);
    RV_EXIGIR(posiciones.size() == cantidades.size() && posiciones.last().isEmpty() && lotesLeidos.last().isEmpty(),
              Mostrar("lista", a));
    (void)c.StrSerieLote(a);
    (void)c.Cuenta_Series_Lotes(a, b, d.ConsumeBool());
    (void)c.InsertaCHR255(a);
    (void)lotes::MotivoCodigoNoValido(a);
    // A number beyond what an amount holds is error 6, as every amount out of range.
    try {
        (void)lotes::MotivoCantidadNoValida(a);
    } catch (const ErrorVB& e) {
        RV_EXIGIR(e.Numero == vb::ErrDesbordamiento, Mostrar("cantidad", a));
    }
    (void)lotes::NombrePropio(a);
}

// A list written from codes reads back as them.
void ListaEscrita(FuzzedDataProvider& d) {
    ClsCmnCptes& c = Cmn();
    const QStringList items = Codigos(d);
    const QString lista = Lista(items);
    const auto n = static_cast<qint32>(items.size());
    RV_EXIGIR(ClsCmnCptes::ItemsSerieLote(lista) == items, Mostrar("lista", lista));
    for (int k = 1; k <= n; ++k) RV_EXIGIR(c.ExtraeSerieLote(lista, k) == items[k - 1], Mostrar("lista", lista));
    QStringList arreglo;
    c.DescomponeSerieLote(lista, arreglo);
    RV_EXIGIR(arreglo == Recortados(items) + QStringList{QString()}, Mostrar("lista", lista));
    RV_EXIGIR(c.Cantidad_Series_Lotes(lista) == n, Mostrar("lista", lista));

    // Found at the first place it stands (trimmed, case ignored); one past the end when absent.
    const QString buscado = d.ConsumeBool() ? items[d.ConsumeIntegralInRange<qsizetype>(0, n - 1)] : Codigo(d);
    qint32 esperado = n + 1;
    for (qint32 i = 0; i < n && esperado == n + 1; ++i)
        if (vb::IgualTexto(vb::Trim(items[i]), vb::Trim(buscado))) esperado = i + 1;
    RV_EXIGIR(c.Busca_Lotes_Series(lista, buscado) == esperado, Mostrar("lista", lista), Mostrar("buscado", buscado));

    // Distinct non-blank items, case ignored, in order.
    QStringList distintos;
    QString cadena;
    for (const QString& i : Recortados(items)) {
        bool visto = i.isEmpty();
        for (const QString& v : distintos) visto = visto || vb::IgualTexto(v, i);
        if (!visto) {
            distintos << i;
            cadena += u' ' + i;
        }
    }
    RV_EXIGIR(c.StrSerieLote(lista) == cadena, Mostrar("lista", lista), Mostrar("leido", c.StrSerieLote(lista)));
    RV_EXIGIR(c.Cuenta_Series_Lotes(lista, QString()) == distintos.size(), Mostrar("lista", lista));
    RV_EXIGIR(c.Cuenta_Series_Lotes(QString(), lista) == distintos.size(), Mostrar("lista", lista));
    RV_EXIGIR(c.Cuenta_Series_Lotes(lista, QString(), true) == n, Mostrar("lista", lista));

    QStringList conMarca;
    for (const QString& i : items) conMarca << i + lotes::kSeparadorPar;
    RV_EXIGIR(ClsCmnCptes::ItemsSerieLote(c.InsertaCHR255(lista)) == conMarca, Mostrar("lista", lista));

    // Positions with their quantities, and the lots of the same rows.
    QStringList pares, posEsperadas, cantEsperadas;
    for (qint32 i = 0; i < n; ++i) {
        const QString pos = Codigo(d, true);
        const Moneda q = Moneda::DesdeDiezmilesimos(d.ConsumeIntegralInRange<int64_t>(-100000000, 100000000));
        const QString cant = lotes::TextoCantidad(q);
        RV_EXIGIR(lotes::CantidadDeCelda(cant) == q, Mostrar("cantidad", cant));
        const QString item = pos + u'*' + cant;
        pares << item;
        const QString v = vb::Trim(item);
        posEsperadas << v.left(v.indexOf(u'*'));
        cantEsperadas << v.mid(v.indexOf(u'*') + 1);
    }
    QStringList posiciones, cantidades, lotesLeidos;
    c.DescomponePosicionCantidadLote(Lista(pares), lista, posiciones, cantidades, lotesLeidos);
    RV_EXIGIR(posiciones == posEsperadas + QStringList{QString()} && cantidades == cantEsperadas + QStringList{QString()} &&
                  lotesLeidos == arreglo,
              Mostrar("posiciones", Lista(pares)), Mostrar("lotes", lista));
    OlvidarMensajes();
}

std::unique_ptr<FrmCargaLotesySeries> Dialogo() {
    auto f = std::make_unique<FrmCargaLotesySeries>();
    f->Articulo = QStringLiteral("A");
    f->Deposito = QStringLiteral("   1");
    f->ArticuloDescripcion = QStringLiteral("Articulo");
    return f;
}

// The entry mode gives back the earlier list, as its rows hold it.
void DialogoEntrada(FuzzedDataProvider& d) {
    const QStringList items = Codigos(d);
    const int filas = static_cast<int>(items.size()) + d.ConsumeIntegralInRange<int>(-static_cast<int>(items.size()), 2);
    auto f = Dialogo();
    const int tipo = d.ConsumeIntegralInRange<int>(0, 2);
    f->EsSerie = tipo == 0;
    f->EsLote = tipo == 1;
    f->EsTalle = tipo == 2;
    f->Cantidad = filas;
    f->SeriesAnteriores = Lista(items);
    f->CargaDatos();
    f->cmdAceptar_Click();
    OlvidarMensajes();
    RV_EXIGIR(f->Aceptado, Mostrar("anterior", f->SeriesAnteriores));

    // Rows hold the items in order; when every item is blank nothing is loaded.
    QStringList celdas;
    bool todoBlanco = true;
    for (const QString& i : items) todoBlanco = todoBlanco && vb::Trim(i).isEmpty();
    for (int r = 0; r < filas; ++r) celdas << (!todoBlanco && r < items.size() ? vb::Trim(items[r]) : QString());
    QString esperada;
    if (filas > 0) {
        esperada = QStringLiteral("|");
        for (const QString& c : celdas) {
            const QString v = c.isEmpty() ? celdas.first() : c;
            esperada += (v.isEmpty() ? QStringLiteral("-") : v) + u'|';
        }
    }
    const QString dada = tipo == 1 ? f->Lotes : f->Series;
    RV_EXIGIR(dada == esperada && (tipo == 1 ? f->Series : f->Lotes).isEmpty(), Mostrar("anterior", f->SeriesAnteriores),
              Mostrar("dada", dada), Mostrar("esperada", esperada));
    if (filas > 0) RV_EXIGIR(Cmn().Cantidad_Series_Lotes(dada) == filas, Mostrar("dada", dada));
}

// The choose mode, with no stock to choose from, gives back the earlier pairs, each once.
void DialogoEleccion(FuzzedDataProvider& d) {
    const QStringList lotesDados = Codigos(d), seriesDadas = Codigos(d);
    QStringList pares;
    for (qsizetype i = 0; i < lotesDados.size(); ++i)
        pares << lotesDados[i] + lotes::kSeparadorPar + (i < seriesDadas.size() ? seriesDadas[i] : QString());
    auto f = Dialogo();
    f->EsConsultaDeSerieLote = true;
    f->EsLote = true;
    f->EsSerie = d.ConsumeBool();
    f->Cantidad = 0;
    f->Lotes = Lista(pares);
    f->Series = Lista(QStringList(pares.size(), QStringLiteral("0")));
    f->CargaDatos();
    f->cmdAceptar_Click();
    OlvidarMensajes();

    // Each pair once, lot and serial compared apart (case ignored).
    QStringList unicos;
    std::vector<std::pair<QString, QString>> vistos;
    for (const QString& p : pares) {
        const QString item = vb::Trim(p);
        if (item == QString(lotes::kSeparadorPar)) continue;
        const qsizetype corte = item.indexOf(lotes::kSeparadorPar);
        const QString lote = vb::Trim(item.left(corte)), serie = vb::Trim(item.mid(corte + 1));
        bool visto = false;
        for (const auto& [l, s] : vistos) visto = visto || (vb::IgualTexto(l, lote) && vb::IgualTexto(s, serie));
        if (visto) continue;
        vistos.emplace_back(lote, serie);
        unicos << lote + lotes::kSeparadorPar + serie;
    }
    const QString esperada = unicos.isEmpty() ? QString() : Lista(unicos);
    RV_EXIGIR(f->Aceptado && f->Lotes == esperada, Mostrar("anterior", Lista(pares)), Mostrar("dada", f->Lotes),
              Mostrar("esperada", esperada));
    RV_EXIGIR(f->Series == (unicos.isEmpty() ? QString() : Lista(QStringList(unicos.size(), QStringLiteral("0")))),
              Mostrar("cantidades", f->Series));
    if (!unicos.isEmpty()) RV_EXIGIR(ClsCmnCptes::ItemsSerieLote(f->Lotes) == unicos, Mostrar("dada", f->Lotes));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Entorno(true);
    (void)Cmn();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider d(data, size);
    switch (d.ConsumeIntegralInRange<int>(0, 3)) {
    case 0: CualquierTexto(d); break;
    case 1: ListaEscrita(d); break;
    case 2: DialogoEntrada(d); break;
    default: DialogoEleccion(d); break;
    }
    OlvidarMensajes();
    return 0;
}
