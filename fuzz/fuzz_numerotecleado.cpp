// The one reader of typed numbers (LeerNumeroTecleado) on any text and any field (0 to 4 decimals, a
// negative taken or not, any bound): no crash, and
//  - it reads as the rule written apart from it (tests/support/ReferenciaNumeroTecleado.h), state and value,
//    for every text whose ends hold no other blank than the space (a box refuses control characters whole);
//  - what it takes is within the field: below the bound in size, no more decimals than the field keeps, no
//    sign the field does not take; its plain writing (`escrito`) is the value's;
//  - what it takes, written back by the platform's writers (the plain text, the field's decimals with
//    either decimal sign, FmtMoneda in the workstation's writing, CStr), reads as the same value as code
//    reads written text (LeerNumeroEscrito), and as the same value typed again, unless the writing is the
//    one form the rule refuses as ambiguous ("1.234");
//  - a refusal names the field, and never repeats a text with as many digits as a card number;
//  - the code reader (LeerNumeroEscrito) on the same text takes nothing outside the field either.
// Input: decimals, sign, bound, the field's name, then the text.
#include "components/NumeroTecleado.h"
#include "framework/Formatos.h"
#include "fuzz/FuzzComun.h"
#include "fuzz/FuzzEntorno.h"
#include "platform/Vb.h"
#include "support/ReferenciaNumeroTecleado.h"

#include <QRegularExpression>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

namespace {

qint64 Paso(int decimales) {
    qint64 p = 1;
    for (int i = decimales; i < 4; ++i) p *= 10;
    return p;
}

CampoNumerico Campo(FuzzedDataProvider& d) {
    CampoNumerico c;
    c.decimales = d.ConsumeIntegralInRange<int>(0, 4);
    c.admiteNegativo = d.ConsumeBool();
    switch (d.ConsumeIntegralInRange<int>(0, 4)) {
    case 0: c.maximo = Moneda::Maximo(); break;
    case 1: c.maximo = Moneda::DesdeDiezmilesimos(100000000000LL * Moneda::kEscala); break;   // a price
    case 2: c.maximo = Moneda::DesdeDiezmilesimos(100 * Moneda::kEscala + 1); break;           // a percentage
    case 3: c.maximo = Moneda::DesdeDiezmilesimos(d.ConsumeIntegralInRange<int64_t>(1, 100000000)); break;
    default: c.maximo = Moneda::DesdeDiezmilesimos(d.ConsumeIntegralInRange<int64_t>(1, INT64_MAX)); break;
    }
    c.nombre = QString::fromStdString(d.ConsumeRandomLengthString(20));
    if (c.nombre.isEmpty()) c.nombre = QStringLiteral("Precio");
    return c;
}

// Whether the reference and the reader trim the same: the reference drops whatever QString::trimmed drops,
// the reader only spaces (a tab or a line end at the ends is refused whole by the box before it is read).
bool SoloEspaciosComoBlancos(const QString& t) {
    for (QChar c : t)
        if (c.isSpace() && c != u' ') return false;
    return true;
}

void DentroDelCampo(const NumeroLeido& n, const CampoNumerico& c, const QString& texto, const char* lector) {
    const qint64 v = n.valor.Diezmilesimos();
    const bool dentro = (v < 0 ? v > -c.maximo.Diezmilesimos() : v < c.maximo.Diezmilesimos()) &&
                        v % Paso(c.decimales) == 0 && (v >= 0 || c.admiteNegativo) && n.aviso.isEmpty();
    RV_EXIGIR(dentro, Mostrar(lector, texto), Mostrar("valor", n.valor.ToString()),
              std::fprintf(stderr, "decimales %d, negativo %d, maximo %s\n", c.decimales, int(c.admiteNegativo),
                           qPrintable(c.maximo.ToString())));
}

// The one spelling the rule refuses as ambiguous: 1 to 3 digits (the first not 0), one sign, 3 digits.
bool FormaAmbigua(const QString& t) {
    static const QRegularExpression re(QStringLiteral("^[+-]?[1-9][0-9]{0,2}[.,][0-9]{3}$"));
    return re.match(t).hasMatch();
}

void ReleerEscrito(const QString& escrito, Moneda valor, const CampoNumerico& c, const QString& texto, bool tecleable) {
    const NumeroLeido e = LeerNumeroEscrito(escrito, c);
    RV_EXIGIR(e.EsNumero() && e.valor == valor, Mostrar("tecleado", texto), Mostrar("escrito", escrito),
              Mostrar("leido", e.valor.ToString()), Mostrar("aviso", e.aviso));
    if (!tecleable) return;
    const NumeroLeido t = LeerNumeroTecleado(escrito, c);
    RV_EXIGIR((t.EsNumero() && t.valor == valor) || (t.estado == NumeroLeido::Ambiguo && FormaAmbigua(escrito)),
              Mostrar("tecleado", texto), Mostrar("escrito", escrito), Mostrar("otra vez", t.valor.ToString()),
              Mostrar("aviso", t.aviso));
}

qsizetype Digitos(const QString& t) {
    qsizetype n = 0;
    for (QChar c : t) n += c.isDigit() ? 1 : 0;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Entorno();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider d(data, size);
    const CampoNumerico c = Campo(d);
    const QString texto = QString::fromStdString(d.ConsumeRemainingBytesAsString());

    const NumeroLeido n = LeerNumeroTecleado(texto, c);
    if (SoloEspaciosComoBlancos(texto)) {
        const ref_tecleo::Lectura r = ref_tecleo::Leer(texto, c.decimales, c.admiteNegativo, c.maximo.ToString());
        RV_EXIGIR(static_cast<int>(r.estado) == static_cast<int>(n.estado) &&
                      (!n.EsNumero() || r.valor == n.valor.ToString()),
                  Mostrar("texto", texto), std::fprintf(stderr, "lector %d, referencia %d\n", int(n.estado), int(r.estado)),
                  Mostrar("lector", n.valor.ToString()), Mostrar("referencia", r.valor),
                  std::fprintf(stderr, "decimales %d, negativo %d, maximo %s\n", c.decimales, int(c.admiteNegativo),
                               qPrintable(c.maximo.ToString())));
    }

    if (n.Rechazado()) {
        RV_EXIGIR(n.aviso.contains(c.nombre), Mostrar("texto", texto), Mostrar("aviso", n.aviso));
        const QString t = vb::Trim(texto);
        if (Digitos(t) > 12)
            RV_EXIGIR(!QString(n.aviso).remove(c.nombre).contains(t), Mostrar("texto", texto), Mostrar("aviso", n.aviso));
    } else {
        RV_EXIGIR(n.aviso.isEmpty());
    }

    if (n.EsNumero()) {
        DentroDelCampo(n, c, texto, "tecleado");
        RV_EXIGIR(n.escrito == n.valor.ToString(), Mostrar("texto", texto), Mostrar("escrito", n.escrito));
        const Moneda v = n.valor;
        ReleerEscrito(n.escrito, v, c, texto, true);
        ReleerEscrito(v.ToString(c.decimales, u'.'), v, c, texto, true);
        ReleerEscrito(v.ToString(c.decimales, u','), v, c, texto, true);
        const QString estacion = FmtMoneda(v, c.decimales > 0 ? c.decimales : DecimalesMoneda::SinDecimales);
        RV_EXIGIR(!estacion.isEmpty(), Mostrar("valor", v.ToString()));
        ReleerEscrito(estacion, v, c, texto, true);
        // CStr holds 15 significant digits, in exponent form when very large or small: code reads it back.
        const qint64 dz = v.Diezmilesimos();
        QString significativas = QString::number(dz < 0 ? -dz : dz);
        while (significativas.endsWith(u'0')) significativas.chop(1);
        if (significativas.size() <= 15) ReleerEscrito(vb::CStr(v.ToDouble()), v, c, texto, false);
    }

    const NumeroLeido e = LeerNumeroEscrito(texto, c);
    if (e.EsNumero()) DentroDelCampo(e, c, texto, "escrito");
    OlvidarMensajes();
    return 0;
}
