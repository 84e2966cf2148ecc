/*
 * Keeps a registry of report factories under trimmed, upper-cased names and produces their output.
 * Each request first goes through cargar. It finds the factory, checks the connection, builds a
 * definition, and lets it load its data with the formulas and selection set beforehand.
 * escribirPdf then paints the definition into a file that gets its final name only once written
 * whole. MostrarReporte also shows the definition in a print preview, which paints it again.
 * Failures are kept in ultimoError_ and, when enabled, shown in a message box.
 */
#include "components/Reportes.h"

#include "core/AccesoDatos.h"
#include "core/ArchivoPrivado.h"
#include "core/Terminal.h"
#include "platform/Dialogos.h"
#include "core/Errores.h"
#include "core/Prompt.h"

#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTimer>

#include <map>

#include <algorithm>
#include <cerrno>

#include <unistd.h>

namespace {

std::map<QString, FabricaReporte>& registro() {
    static std::map<QString, FabricaReporte> r;
    return r;
}

// Report and formula names compare trimmed and without regard to case, so " Informe " and
// "INFORME" are the same key.
QString clave(const QString& nombre) { return nombre.trimmed().toUpper(); }

// Whether the `largo` bytes written on `fd` end as a PDF document does ("%%EOF", a line end after it at most).
bool TerminaComoPdf(int fd, qint64 largo) {
    char cola[8] = {};
    // At most the last 8 bytes are read. For a 1000-byte file that is bytes 992 to 999, and
    // "%%EOF\n" still ends in "%%EOF" once trimmed. A short read fails.
    const qint64 desde = std::max<qint64>(0, largo - static_cast<qint64>(sizeof cola));
    const ssize_t leidos = ::pread(fd, cola, static_cast<size_t>(largo - desde), desde);
    return leidos == largo - desde && QByteArray(cola, static_cast<qsizetype>(leidos)).trimmed().endsWith("%%EOF");
}

// A report or selection text as it may stand in a file name.
QString parteDeArchivo(const QString& texto) {
    QString limpio;
    for (QChar c : texto)
        limpio += (c.isLetterOrNumber() && c.unicode() < 128) || c == u'_' || c == u'-' ? c : u'_';
    return limpio;
}

std::unique_ptr<Reportes> g_reportes;

}  // namespace

QString ParametrosReporte::Formula(const QString& nombreFormula) const { return formulas.value(clave(nombreFormula)); }

QPageLayout DefinicionReporte::Pagina() const {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                       QPageLayout::Millimeter);
}

void RegistrarReporte(const QString& nombre, FabricaReporte fabrica) { registro()[clave(nombre)] = std::move(fabrica); }

// ---------------------------------------------------------------------------------------------------

QString Reportes::CarpetaSalida() const {
    return carpetaSalida_.isEmpty() ? gTerminal().CarpetaTemporal() : carpetaSalida_;
}

void Reportes::PrepararFormulas() {
    // This starts a fresh set of parameters by dropping both the formulas and the record
    // selection.
    formulas_.clear();
    seleccion_.reset();
}

void Reportes::FijarFormula(const QString& nombre, const QString& valor) { formulas_[clave(nombre)] = valor; }

QString Reportes::Formula(const QString& nombre) const { return formulas_.value(clave(nombre)); }

void Reportes::SeleccionarRegistros(const QString& campo, qint64 valor) {
    seleccion_ = SeleccionReporte{campo.trimmed(), valor};
}

bool Reportes::FijarFormulaSeleccion(const QString& formula) {
    static const QRegularExpression forma(QStringLiteral(
        R"(^\s*\{\s*([A-Za-z_][A-Za-z0-9_]*(?:\.[A-Za-z_][A-Za-z0-9_]*)?)\s*\}\s*=\s*([0-9]{1,18})\s*$)"));
    // The selection is reset first, so a refused formula leaves no earlier selection active.
    seleccion_.reset();
    const auto m = forma.match(formula);
    if (!m.hasMatch())
        return false;
    bool ok = false;
    const qint64 valor = m.captured(2).toLongLong(&ok);
    if (!ok)
        return false;
    seleccion_ = SeleccionReporte{m.captured(1), valor};
    return true;
}

void Reportes::fallar(const QString& texto, int icono) {
    ultimoError_ = texto;
    if (mostrarErrores_)
        ServicioMensajes::MsgBox(texto, vb::vbOKOnly | icono, TituloAviso);
}

std::unique_ptr<DefinicionReporte> Reportes::cargar(const QString& reporte) {
    ultimoError_.clear();
    ultimasPaginas_ = 0;
    const auto it = registro().find(clave(reporte));
    // The name is checked before the connection, so an unknown report is reported even without a
    // database.
    if (reporte.trimmed().isEmpty() || it == registro().end()) {
        fallar(QStringLiteral("No existe el reporte \"%1\".").arg(reporte), vb::vbCritical);
        return nullptr;
    }
    // The data access given in datos_ is used when set; otherwise the shared company connection is
    // used.
    AccesoDatos& datos = datos_ ? *datos_ : gDatos();
    if (!datos.Conectado()) {
        fallar(QStringLiteral("No hay conexión con la base de datos: no se puede emitir el reporte %1.")
                   .arg(it->first),
               vb::vbCritical);
        return nullptr;
    }
    // A new definition is made on each call, and the factory runs only after both checks have
    // passed.
    std::unique_ptr<DefinicionReporte> definicion = it->second();
    ParametrosReporte parametros{it->first, formulas_, seleccion_};
    QString aviso;
    try {
        // Cargar signals trouble by returning a non-empty text. Exceptions are turned into such a
        // text too, so every failure goes through fallar.
        aviso = definicion->Cargar(datos, parametros);
    } catch (const ErrorVB& e) {
        aviso = QStringLiteral("No se pudieron leer los datos del reporte %1:\n%2").arg(it->first, e.Descripcion);
    } catch (const std::exception& e) {
        aviso = QStringLiteral("No se pudieron leer los datos del reporte %1:\n%2")
                    .arg(it->first, QString::fromLocal8Bit(e.what()));
    }
    if (!aviso.isEmpty()) {
        fallar(aviso, vb::vbExclamation);
        return nullptr;
    }
    return definicion;
}

QString Reportes::escribirPdf(DefinicionReporte& definicion, const QString& reporte, const QString& ruta) {
    // Written where nobody else reaches it and named only once whole: under the given name (replacing what
    // stands there, a planted link included, never writing through it) or under a new name of its own in a
    // folder others may write to. The given name is a file the user saves: it follows the umask; the other
    // stays the user's alone.
    const bool nombrado = !ruta.isEmpty();
    // For example, report "ventas" with selection 125 gives the base "VENTAS_125".
    QString base = parteDeArchivo(clave(reporte));
    if (seleccion_)
        base += u'_' + QString::number(seleccion_->valor);
    const QString carpeta = nombrado ? QFileInfo(ruta).absolutePath() : CarpetaSalida();
    const QString camino = nombrado ? ruta : QDir(carpeta).filePath(base + QStringLiteral("_XXXXXX.pdf"));
    BarrerSobrantes(carpeta);
    ArchivoPrivado archivo(nombrado ? 0666 : 0600);
    QFile destino;
    if (!archivo.Crear(carpeta, QFileInfo(camino).fileName()) ||
        !destino.open(archivo.Descriptor(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
        const QString por = archivo.Error().isEmpty() ? QString() : u'\n' + archivo.Error();
        fallar(QStringLiteral("No se pudo crear el archivo del reporte:\n%1").arg(camino) + por, vb::vbCritical);
        return QString();
    }

    bool pintado = false;
    QString fallo;   // what stopped the painting, said with the file not written
    {
        QPdfWriter pdf(&destino);
        pdf.setPageLayout(definicion.Pagina());
        // The PDF is laid out at 600 dots per inch on the definition's page.
        pdf.setResolution(600);
        pdf.setTitle(definicion.Titulo());
        pdf.setCreator(QStringLiteral("relvanta"));
        QPainter pintor;
        if (pintor.begin(&pdf)) {
            try {
                ultimasPaginas_ = definicion.Imprimir(pintor, pdf);
                pintado = true;
            } catch (...) {
                fallo = ComoErrorVB(std::current_exception()).Descripcion;
            }
            // end() runs even after an exception, so the painter is always closed. pintado is true
            // only when both Imprimir and end succeeded.
            pintado = pintor.end() && pintado;
        }
    }
    // Whole: every byte taken, on the disk, and the document's end last.
    const bool escrito = pintado && destino.flush() && destino.error() == QFileDevice::NoError &&
                         archivo.Asentado(destino.pos()) && TerminaComoPdf(archivo.Descriptor(), destino.pos());
    // What the system refused (a full disk, a file-size limit) is said in its own words.
    if (!escrito && fallo.isEmpty())
        fallo = destino.error() != QFileDevice::NoError ? destino.errorString() : archivo.Error();
    destino.close();
    QString nombreFinal = camino;
    // A given path is placed once and replaces what stands there.
    bool colocado = escrito && nombrado && archivo.Colocar(ruta, true);
    // An unnamed report tries up to 100 random six-letter names. It stops at once on any failure
    // other than the name already being taken.
    for (int i = 0; escrito && !nombrado && !colocado && i < 100; ++i) {
        nombreFinal = QDir(carpeta).filePath(base + u'_' + LetrasAlAzar(6) + QStringLiteral(".pdf"));
        colocado = archivo.Colocar(nombreFinal, false);
        if (!colocado && errno != EEXIST)
            break;
    }
    if (!colocado) {
        // The page count is reset, so a failed write reports 0 pages.
        ultimasPaginas_ = 0;
        fallar(QStringLiteral("No se pudo escribir el archivo del reporte:\n%1").arg(camino) +
                   (fallo.isEmpty() ? QString() : QStringLiteral("\n") + fallo),
               vb::vbCritical);
        return QString();
    }
    return nombreFinal;
}

QString Reportes::ExportarPdf(const QString& reporte, const QString& ruta) {
    auto definicion = cargar(reporte);
    if (!definicion)
        return QString();
    return escribirPdf(*definicion, reporte, ruta);
}

QString Reportes::MostrarReporte(const QString& reporte, QWidget* padre) {
    auto definicion = cargar(reporte);
    if (!definicion)
        return QString();
    const QString camino = escribirPdf(*definicion, reporte, QString());
    if (camino.isEmpty())
        return QString();

    // The preview paints the loaded definition again onto its own printer. The path returned is
    // the PDF written just before.
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setPageLayout(definicion->Pagina());
    impresora.setDocName(definicion->Titulo());
    QPrintPreviewDialog vista(&impresora, padre);
    vista.setObjectName(clave(reporte));
    vista.setWindowTitle(definicion->Titulo());
    DefinicionReporte* d = definicion.get();
    // A page that could not be painted is told once, over the preview that shows it blank (after the paint,
    // not inside it), or after the preview when it closed first. The PDF copy was written whole.
    QString fallo;
    bool dicho = false;
    const auto decirFallo = [&] {
        if (dicho || fallo.isEmpty())
            return;
        dicho = true;
        fallar(QStringLiteral("No se pudo dibujar la vista previa del reporte %1, que queda en blanco:\n%2\n\n"
                              "El reporte se guardó completo en:\n%3")
                   .arg(clave(reporte), fallo, camino),
               vb::vbExclamation);
    };
    QObject::connect(&vista, &QPrintPreviewDialog::paintRequested, &vista, [&, d](QPrinter* destino) {
        QPainter pintor;
        if (!pintor.begin(destino))
            return;
        try {
            d->Imprimir(pintor, *destino);
        } catch (...) {
            if (fallo.isEmpty()) {
                fallo = ComoErrorVB(std::current_exception()).Descripcion;
                // A zero timer defers the message until after the paint, so it appears over the
                // preview. Only the first failure is kept.
                QTimer::singleShot(0, &vista, decirFallo);
            }
        }
        pintor.end();
    });
    EjecutarDialogo(vista);
    // If the preview closed before the timer fired, the failure is told here; dicho keeps it from
    // being told twice.
    decirFallo();
    return camino;
}

// ---------------------------------------------------------------------------------------------------

Reportes& gReportes() {
    // The instance is made on the first call. After LiberarReportes destroys it, the next call
    // makes a new one.
    if (!g_reportes)
        g_reportes = std::make_unique<Reportes>();
    return *g_reportes;
}

void LiberarReportes() { g_reportes.reset(); }
