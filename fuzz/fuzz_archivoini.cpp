// The INI reader and writer on any file and any section, key and value: no crash, and
//  - a value written (when the writer accepts it) reads back exactly;
//  - writing one key leaves every other key's value as it was;
//  - writing the same value again leaves the file's bytes as they are.
// Input: section, key, value, another section and key (each ended by "\" and another character, "\\"
// is one backslash), then the file's bytes.
#include "core/ArchivoIni.h"
#include "fuzz/FuzzComun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

namespace {
QString Texto(FuzzedDataProvider& d) { return QString::fromStdString(d.ConsumeRandomLengthString(200)); }

QByteArray Leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir carpeta(CarpetaTemporal() + QStringLiteral("/rv-fuzz-ini-XXXXXX"));
    static ArchivoIni ini;
    static bool listo = (ini.FijarCarpetaConfiguracion(carpeta.path()), true);
    (void)listo;

    FuzzedDataProvider d(data, size);
    const QString seccion = Texto(d), clave = Texto(d), valor = Texto(d), seccion2 = Texto(d), clave2 = Texto(d);
    const std::string bytes = d.ConsumeRemainingBytesAsString();
    const QString archivo = QStringLiteral("fuzz.ini");
    const QString ruta = carpeta.path() + u'/' + archivo;
    {
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    const QString ausente = QStringLiteral("\x01sin valor\x01");
    const QString antes = ini.LeerValor(archivo, seccion2, clave2, ausente);
    (void)ini.LeerValor(archivo, seccion, clave);

    if (!ini.EscribirValor(archivo, seccion, clave, valor)) return 0;
    const QString leido = ini.LeerValor(archivo, seccion, clave, ausente);
    RV_EXIGIR(leido == valor, Mostrar("seccion", seccion), Mostrar("clave", clave), Mostrar("valor", valor),
              Mostrar("leido", leido), Mostrar("archivo", QString::fromStdString(bytes)));

    const bool misma = QString::compare(seccion.trimmed(), seccion2.trimmed(), Qt::CaseInsensitive) == 0 &&
                       QString::compare(clave.trimmed(), clave2.trimmed(), Qt::CaseInsensitive) == 0;
    if (!misma) {
        const QString despues = ini.LeerValor(archivo, seccion2, clave2, ausente);
        RV_EXIGIR(despues == antes, Mostrar("seccion", seccion), Mostrar("clave", clave), Mostrar("valor", valor),
                  Mostrar("seccion2", seccion2), Mostrar("clave2", clave2), Mostrar("antes", antes),
                  Mostrar("despues", despues), Mostrar("archivo", QString::fromStdString(bytes)),
                  Mostrar("escrito", QString::fromUtf8(Leer(ruta))));
    }

    const QByteArray escrito = Leer(ruta);
    RV_EXIGIR(ini.EscribirValor(archivo, seccion, clave, valor));
    RV_EXIGIR(Leer(ruta) == escrito, Mostrar("primera", QString::fromUtf8(escrito)),
              Mostrar("segunda", QString::fromUtf8(Leer(ruta))));
    return 0;
}
