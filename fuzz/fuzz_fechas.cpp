// The program's date and time texts: the platform's reader (vb::CDate, IsDate) and writers (vb::Format,
// FechaCorta, FechaIso, FechaHoraIso, FechaHoraRegistro), the time fields (HoraAMinutos, MinutosAHora) and
// the SQLite stand-ins for SQL Server's CONVERT to and from dates (rv_convertir_texto, rv_convertir_fecha),
// which the grid shows dates with. No crash, and
//  - any text: what CDate takes is a valid moment, IsDate says the same, and the moment written again by
//    the platform's writers reads back as itself; CONVERT(DATETIME, text, style) gives an ISO text CDate
//    reads, or an error;
//  - any moment from year 1 to 9999: every writer's text reads back as that moment, to what the writing
//    keeps (two-digit years within each reader's century); a date the grid shows (CONVERT(NVARCHAR, d, style))
//    reads back through CONVERT(DATETIME, ..., style) and, in the day-first styles, through CDate, which the
//    grid's find reads typed dates with;
//  - minutes written as "hh:mm" read back as the same minutes.
// Input: the first byte chooses a text (0) or a moment (1); then the text, or the moment's parts.
#include "components/FuncionesSqlite.h"
#include "framework/Formatos.h"
#include "fuzz/FuzzComun.h"
#include "platform/Errores.h"
#include "platform/Vb.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>

namespace {

sqlite3* Base() {
    static sqlite3* db = [] {
        sqlite3* d = nullptr;
        QString e;
        if (sqlite3_open(":memory:", &d) != SQLITE_OK || !FuncionesSqlite::Registrar(d, &e)) {
            std::fprintf(stderr, "no database: %s\n", qPrintable(e));
            std::abort();
        }
        return d;
    }();
    return db;
}

// A function of two arguments (a text and a style) run on SQLite: its text, or nothing on an error.
std::optional<QString> Sql(const char* funcion, const QString& texto, int estilo) {
    static std::map<QByteArray, sqlite3_stmt*> preparadas;
    sqlite3_stmt*& st = preparadas[QByteArray(funcion)];
    if (!st && sqlite3_prepare_v2(Base(), (QByteArray("SELECT ") + funcion + "(?, ?)").constData(), -1, &st, nullptr) != SQLITE_OK)
        std::abort();
    const QByteArray t = texto.toUtf8();
    sqlite3_bind_text(st, 1, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 2, estilo);
    std::optional<QString> r;
    if (sqlite3_step(st) == SQLITE_ROW)
        r = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), sqlite3_column_bytes(st, 0));
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return r;
}

// The styles CONVERT knows, with how the year is written and whether the day comes first.
struct Estilo {
    int numero;
    bool dosCifras;
    bool diaPrimero;   // read by CDate as the grid's find reads it
    bool conHora;
};
constexpr Estilo kEstilos[] = {
    {1, true, false, false},    {101, false, false, false}, {3, true, true, false},   {103, false, true, false},
    {4, true, true, false},     {104, false, true, false},  {5, true, true, false},   {105, false, true, false},
    {10, true, false, false},   {110, false, false, false}, {12, true, false, false}, {112, false, false, false},
    {20, false, false, true},   {120, false, false, true},  {21, false, false, true}, {121, false, false, true},
    {23, false, false, false},  {126, false, false, true},
};

QDateTime SinMilesimas(const QDateTime& f) {
    return QDateTime(f.date(), QTime(f.time().hour(), f.time().minute(), f.time().second()));
}

void Texto(const QString& t) {
    const std::optional<QDateTime> f = vb::CDate(t);
    RV_EXIGIR(vb::IsDate(t) == f.has_value());
    if (f) {
        RV_EXIGIR(f->isValid() && f->date().year() >= 1 && f->date().year() <= 9999, Mostrar("texto", t));
        const QDateTime s = SinMilesimas(*f);
        RV_EXIGIR(vb::CDate(vb::FechaHoraIso(s)) == s, Mostrar("texto", t), Mostrar("iso", vb::FechaHoraIso(s)));
        RV_EXIGIR(vb::CDate(vb::FechaCorta(f->date())) == QDateTime(f->date(), QTime(0, 0)), Mostrar("texto", t));
    }
    for (const Estilo& e : kEstilos) {
        if (const auto iso = Sql("rv_convertir_fecha", t, e.numero)) {
            const std::optional<QDateTime> g = vb::CDate(*iso);
            RV_EXIGIR(g && g->isValid(), Mostrar("texto", t), Mostrar("convertido", *iso));
        }
        (void)Sql("rv_convertir_texto", t, e.numero);
    }
    // A time field's text: its minutes, or error 6 (too large) or 13 as the reader says.
    for (bool soloHora : {true, false}) {
        try {
            (void)HoraAMinutos(t, t, t, soloHora);
        } catch (const ErrorVB& e) {
            RV_EXIGIR(e.Numero == vb::ErrDesbordamiento || e.Numero == vb::ErrTiposNoCoinciden, Mostrar("texto", t));
        }
    }
}

void Momento(FuzzedDataProvider& d) {
    const QDate fecha = QDate(1, 1, 1).addDays(d.ConsumeIntegralInRange<int>(0, 3652058));   // to 31/12/9999
    const QTime hora = QTime(0, 0).addMSecs(d.ConsumeIntegralInRange<int>(0, 86399999));
    const QDateTime f(fecha, hora);
    const QDateTime segundos = SinMilesimas(f);
    const QDateTime minutos(fecha, QTime(hora.hour(), hora.minute()));
    const QDateTime dia(fecha, QTime(0, 0));
    const int anio = fecha.year();
    const QString blancos = QString(d.ConsumeIntegralInRange<int>(0, 2), u' ');
    auto leer = [&](const QString& escrito) { return vb::CDate(blancos + escrito + blancos); };

    RV_EXIGIR(leer(vb::FechaCorta(fecha)) == dia, Mostrar("corta", vb::FechaCorta(fecha)));
    RV_EXIGIR(leer(vb::FechaIso(fecha)) == dia, Mostrar("iso", vb::FechaIso(fecha)));
    RV_EXIGIR(leer(vb::FechaHoraIso(f)) == segundos, Mostrar("iso", vb::FechaHoraIso(f)));
    RV_EXIGIR(vb::Format(f, QStringLiteral("yyyy-mm-dd hh:nn:ss")) == vb::FechaHoraIso(f));
    RV_EXIGIR(FechaHoraRegistro(f) == vb::FechaHoraIso(minutos), Mostrar("registro", FechaHoraRegistro(f)));
    for (const char* patron : {"d/m/yyyy", "dd-mm-yyyy", "d.mm.yyyy hh:mm", "dd/mm/yyyy h:mm:ss", "hh:mm"}) {
        const QString escrito = vb::Format(f, QString::fromLatin1(patron));
        const bool conHora = QByteArray(patron).contains(':'), conSegundos = QByteArray(patron).contains("ss");
        const bool soloHora = QByteArray(patron) == "hh:mm";
        const QDateTime esperado = soloHora ? QDateTime(QDate(1899, 12, 30), minutos.time())
                                   : conSegundos ? segundos
                                   : conHora ? minutos
                                             : dia;
        RV_EXIGIR(leer(escrito) == esperado, Mostrar("patron", QString::fromLatin1(patron)), Mostrar("escrito", escrito));
    }
    if (anio >= 1930 && anio <= 2029) {
        const QString escrito = vb::Format(f, FormatoFechaHora());
        RV_EXIGIR(leer(escrito) == minutos, Mostrar("escrito", escrito));
        RV_EXIGIR(leer(vb::Format(f, FormatoFecha())) == dia, Mostrar("escrito", vb::Format(f, FormatoFecha())));
    }

    // As the grid shows a stored date and reads it back.
    const QString guardado = d.ConsumeBool() ? vb::FechaIso(fecha) : vb::FechaHoraIso(f);
    const QDateTime guardada = guardado.size() == 10 ? dia : segundos;
    for (const Estilo& e : kEstilos) {
        const std::optional<QString> mostrado = Sql("rv_convertir_texto", guardado, e.numero);
        RV_EXIGIR(mostrado.has_value(), Mostrar("guardado", guardado));
        const QDateTime esperado = e.conHora ? guardada : dia;
        if (!e.dosCifras || (anio >= 1950 && anio <= 2049)) {
            const std::optional<QString> iso = Sql("rv_convertir_fecha", *mostrado, e.numero);
            RV_EXIGIR(iso && vb::CDate(*iso) == esperado, Mostrar("guardado", guardado), Mostrar("mostrado", *mostrado),
                      std::fprintf(stderr, "estilo %d\n", e.numero), Mostrar("leido", iso.value_or(QStringLiteral("(error)"))));
        }
        if (e.diaPrimero && (!e.dosCifras || (anio >= 1930 && anio <= 2029)))
            RV_EXIGIR(leer(*mostrado) == dia, Mostrar("mostrado", *mostrado), std::fprintf(stderr, "estilo %d\n", e.numero));
    }

    // Minutes as a time field shows them and reads them back.
    const double m = d.ConsumeIntegralInRange<int>(-1000000, 1000000);
    qint32 h = 0, resto = 0;
    const QString hhmm = MinutosAHora(m, QStringLiteral(":"), h, resto);
    RV_EXIGIR(h * 60 + resto == m && HoraAMinutos(hhmm, QString(), QString(), true) == m,
              Mostrar("hora", hhmm), std::fprintf(stderr, "minutos %.0f\n", m));
    (void)MinutosAHora(m + d.ConsumeFloatingPointInRange<double>(-1, 1), QStringLiteral("."), h, resto);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider d(data, size);
    if (d.ConsumeIntegralInRange<int>(0, 1) == 0)
        Texto(QString::fromStdString(d.ConsumeRemainingBytesAsString()));
    else
        Momento(d);
    return 0;
}
