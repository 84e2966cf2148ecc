// The report component and the relvanta's report ("RP_RELVANTA") written to PDF, over rows of any texts and
// amounts on a database built from db/schema.sql, with any named values and selection formula. No crash, no
// leak, and
//  - a selection formula is taken only in its one form "{TABLE.COLUMN} = <whole number>", and what it took,
//    written in that form again, is taken as the same selection;
//  - a relvanta with rows gives a whole PDF file of at least one page, inside the output folder asked for,
//    and nothing else anywhere in the private folder (no temporary file left in the temporary folder);
//  - a relvanta without rows, or a selection the report does not take, gives no file and says why.
// Input: the named values, the selection, then the rows.
#include "components/AccesoDatos.h"
#include "components/Reportes.h"
#include "fuzz/FuzzComun.h"
#include "fuzz/FuzzEntorno.h"
#include "survey/RpRelvanta.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

namespace {

QString Texto(FuzzedDataProvider& d, size_t largo) { return QString::fromStdString(d.ConsumeRandomLengthString(largo)); }

// A text the column takes: at most `ancho` characters once the blanks after it are left out.
QString Ancho(const QString& t, int ancho) {
    QString r = t;
    while (r.size() > ancho && !r.endsWith(u' ')) r.chop(1);
    return r.size() > ancho ? r.left(ancho) : r;
}

QVariant Importe(FuzzedDataProvider& d) {
    switch (d.ConsumeIntegralInRange<int>(0, 3)) {
    case 0: return QVariant();
    case 1: return 0;
    default: return Moneda::DesdeDiezmilesimos(d.ConsumeIntegralInRange<int64_t>(-999999999999999, 999999999999999)).ToString();
    }
}

// The one form of a selection formula, written here from its description.
bool FormaSeleccion(const QString& f, QString& campo, qint64& valor) {
    static const QRegularExpression re(QStringLiteral("^\\s*\\{\\s*([A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?)\\s*\\}\\s*=\\s*(-?[0-9]+)\\s*$"));
    const auto m = re.match(f);
    if (!m.hasMatch()) return false;
    campo = m.captured(1);
    bool ok = false;
    valor = m.captured(3).toLongLong(&ok);
    return ok;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Entorno(true);
    RpRelvanta::Registrar();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EntornoFuzz& e = Entorno();
    FuzzedDataProvider d(data, size);

    Reportes rep;
    rep.setDatos(&gDatos());
    rep.setCarpetaSalida(e.salida);
    rep.setMostrarErrores(d.ConsumeBool());
    rep.PrepararFormulas();
    rep.FijarFormula(RpRelvanta::FormulaEmpresa, Texto(d, 100));
    rep.FijarFormula(RpRelvanta::FormulaDireccion, Texto(d, 100));
    rep.FijarFormula(RpRelvanta::FormulaLocalidad, Texto(d, 100));
    rep.FijarFormula(Texto(d, 20), Texto(d, 50));

    const qint64 numero = d.ConsumeBool() ? 12 : d.ConsumeIntegralInRange<qint64>(-5, 100000000);
    bool seleccionValida = numero >= 1 && numero <= RpRelvanta::NumeroMaximo;
    switch (d.ConsumeIntegralInRange<int>(0, 2)) {
    case 0: rep.SeleccionarRegistros(RpRelvanta::CampoSeleccion, numero); break;
    case 1: {
        const QString blancos(d.ConsumeIntegralInRange<int>(0, 2), u' ');
        const QString f = blancos + QStringLiteral("{V_MV_RELVANTA.IdRelvanta}") + blancos + u'=' + blancos +
                          QString::number(numero) + blancos;
        if (numero >= 0)
            RV_EXIGIR(rep.FijarFormulaSeleccion(f) && rep.Seleccion() && rep.Seleccion()->valor == numero, Mostrar("formula", f));
        else
            RV_EXIGIR(!rep.FijarFormulaSeleccion(f) && !rep.Seleccion(), Mostrar("formula", f));
        break;
    }
    default: {
        const QString f = Texto(d, 60);
        QString campo;
        qint64 valor = 0;
        const bool tomada = rep.FijarFormulaSeleccion(f);
        if (tomada) {
            RV_EXIGIR(rep.Seleccion().has_value() && FormaSeleccion(f, campo, valor) && rep.Seleccion()->valor == valor,
                      Mostrar("formula", f));
            const SeleccionReporte s = *rep.Seleccion();
            RV_EXIGIR(rep.FijarFormulaSeleccion(QStringLiteral("{%1} = %2").arg(s.campo).arg(s.valor)) &&
                          rep.Seleccion()->campo == s.campo && rep.Seleccion()->valor == s.valor,
                      Mostrar("formula", f), Mostrar("campo", s.campo));
        } else {
            RV_EXIGIR(!rep.Seleccion().has_value(), Mostrar("formula", f));
        }
        // The report is selected by the relvanta's number, with or without its table's name.
        seleccionValida = tomada &&
                          (QString::compare(rep.Seleccion()->campo.trimmed(), RpRelvanta::CampoSeleccion, Qt::CaseInsensitive) == 0 ||
                           QString::compare(rep.Seleccion()->campo.trimmed(), QStringLiteral("IdRelvanta"), Qt::CaseInsensitive) == 0) &&
                          rep.Seleccion()->valor == numero && seleccionValida;
        if (!tomada) rep.SeleccionarRegistros(QStringLiteral("V_MV_RELVANTA.IDARTICULO"), numero);   // not taken by the report
        break;
    }
    }

    // The relvanta's rows, in a transaction undone at the end.
    AccesoDatos& datos = gDatos();
    datos.IniciarTransaccion();
    const QString lista = Ancho(Texto(d, 6), 4), grupo = Ancho(Texto(d, 12), 10);
    datos.Ejecutar(QStringLiteral("INSERT INTO V_MA_PRECIOSCAB (IdLista, nombre, Grupo, TIPOLISTA) VALUES (?, ?, NULL, 'V')"),
                   {lista, Texto(d, 60)});
    const int filas = d.ConsumeIntegralInRange<int>(0, 14);
    const QString fecha = Ancho(Texto(d, 12), 10), observaciones = Ancho(Texto(d, 300), 250);
    const QString c1 = Ancho(Texto(d, 60), 50), c2 = Ancho(Texto(d, 60), 50), c3 = Ancho(Texto(d, 60), 50);
    for (int i = 0; i < filas; ++i)
        datos.Ejecutar(QStringLiteral("INSERT INTO V_MV_RELVANTA (IdArticulo, DescripcionArticulo, Presentacion, Marca, "
                                      "Comentario, Precio, Relvanta1, Relvanta2, Relvanta3, IdRelvanta, Fechacarga, "
                                      "Observaciones, IdLista, Grupo, Finalizado, Competidor1, Competidor2, Competidor3, "
                                      "DatosOferta) VALUES (?, ?, ?, ?, ?, CAST(? AS NUMERIC), CAST(? AS NUMERIC), "
                                      "CAST(? AS NUMERIC), CAST(? AS NUMERIC), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {Ancho(Texto(d, 30), 25), Texto(d, 300), Texto(d, 60), Texto(d, 60), Ancho(Texto(d, 60), 50),
                        Importe(d), Importe(d), Importe(d), Importe(d), numero, fecha, observaciones,
                        d.ConsumeBool() ? lista : QString(), d.ConsumeBool() ? grupo : QString(), d.ConsumeIntegralInRange<int>(0, 1),
                        c1, c2, c3, Texto(d, 200)});

    const QString nombre = d.ConsumeBool() ? RpRelvanta::Nombre : RpRelvanta::Nombre.toLower();
    const QString pdf = rep.ExportarPdf(nombre);
    datos.DeshacerTransaccion();
    OlvidarMensajes();

    if (filas > 0 && seleccionValida) {
        RV_EXIGIR(!pdf.isEmpty() && rep.UltimasPaginas() >= 1, Mostrar("error", rep.UltimoError()));
        RV_EXIGIR(QFileInfo(pdf).absolutePath() == QFileInfo(e.salida).absoluteFilePath() && pdf.endsWith(QStringLiteral(".pdf")),
                  Mostrar("pdf", pdf));
        QFile f(pdf);
        RV_EXIGIR(f.open(QIODevice::ReadOnly));
        const QByteArray b = f.readAll();
        RV_EXIGIR(b.startsWith("%PDF-") && b.trimmed().endsWith("%%EOF"), Mostrar("pdf", pdf));
        RV_EXIGIR(EntornoFuzz::Archivos(e.salida) == QStringList{QFileInfo(pdf).fileName()},
                  Mostrar("salida", EntornoFuzz::Archivos(e.salida).join(u'|')));
    } else {
        RV_EXIGIR(pdf.isEmpty() && !rep.UltimoError().isEmpty() && EntornoFuzz::Archivos(e.salida).isEmpty(),
                  Mostrar("pdf", pdf), Mostrar("salida", EntornoFuzz::Archivos(e.salida).join(u'|')));
    }
    NadaFuera();
    if (!pdf.isEmpty()) QFile::remove(pdf);
    return 0;
}
