#include "components/Reportes.h"

#include "core/AccesoDatos.h"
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
#include <QTemporaryFile>
#include <QTimer>

#include <map>

#include <cstdio>
#include <sys/stat.h>

namespace {

std::map<QString, FabricaReporte>& registro() {
    static std::map<QString, FabricaReporte> r;
    return r;
}

QString clave(const QString& nombre) { return nombre.trimmed().toUpper(); }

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
    if (reporte.trimmed().isEmpty() || it == registro().end()) {
        fallar(QStringLiteral("No existe el reporte \"%1\".").arg(reporte), vb::vbCritical);
        return nullptr;
    }
    AccesoDatos& datos = datos_ ? *datos_ : gDatos();
    if (!datos.Conectado()) {
        fallar(QStringLiteral("No hay conexión con la base de datos: no se puede emitir el reporte %1.")
                   .arg(it->first),
               vb::vbCritical);
        return nullptr;
    }
    std::unique_ptr<DefinicionReporte> definicion = it->second();
    ParametrosReporte parametros{it->first, formulas_, seleccion_};
    QString aviso;
    try {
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
    std::unique_ptr<QTemporaryFile> nuevo;
    QIODevice* destino = nullptr;
    QString camino;
    if (!ruta.isEmpty()) {
        // Written under a private name beside it, then renamed onto the name: a link planted there is replaced,
        // never written through (a save file would write the link's target).
        const QFileInfo info(ruta);
        nuevo = std::make_unique<QTemporaryFile>(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                                 QStringLiteral("-XXXXXX"));
        nuevo->setAutoRemove(false);
        if (nuevo->open())
            destino = nuevo.get();
        camino = ruta;
    } else {
        // A name of our own in a folder others may write to: never a fixed, guessable one.
        QString base = parteDeArchivo(clave(reporte));
        if (seleccion_)
            base += u'_' + QString::number(seleccion_->valor);
        nuevo = std::make_unique<QTemporaryFile>(QDir(CarpetaSalida()).filePath(base + QStringLiteral("_XXXXXX.pdf")));
        nuevo->setAutoRemove(false);
        if (nuevo->open()) {
            destino = nuevo.get();
            camino = nuevo->fileName();
        } else {
            camino = nuevo->fileTemplate();
        }
    }
    if (!destino) {
        fallar(QStringLiteral("No se pudo crear el archivo del reporte:\n%1").arg(camino), vb::vbCritical);
        return QString();
    }

    bool pintado = false;
    QString fallo;   // what stopped the painting, said with the file not written
    {
        QPdfWriter pdf(destino);
        pdf.setPageLayout(definicion.Pagina());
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
            pintado = pintor.end() && pintado;
        }
    }
    bool escrito = pintado && nuevo->flush();
    if (escrito && !ruta.isEmpty())   // readable as a file the user saved, set before it has the name
        escrito = ::fchmod(nuevo->handle(), 0644) == 0;
    nuevo->close();
    if (escrito && !ruta.isEmpty())
        escrito = ::rename(QFile::encodeName(nuevo->fileName()).constData(), QFile::encodeName(ruta).constData()) == 0;
    if (!escrito)
        nuevo->remove();
    if (!escrito) {
        ultimasPaginas_ = 0;
        fallar(QStringLiteral("No se pudo escribir el archivo del reporte:\n%1").arg(camino) +
                   (fallo.isEmpty() ? QString() : QStringLiteral("\n") + fallo),
               vb::vbCritical);
        return QString();
    }
    return camino;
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
                QTimer::singleShot(0, &vista, decirFallo);
            }
        }
        pintor.end();
    });
    EjecutarDialogo(vista);
    decirFallo();
    return camino;
}

// ---------------------------------------------------------------------------------------------------

Reportes& gReportes() {
    if (!g_reportes)
        g_reportes = std::make_unique<Reportes>();
    return *g_reportes;
}

void LiberarReportes() { g_reportes.reset(); }
