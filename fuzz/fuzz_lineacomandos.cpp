// The start-up's command line on any text: no crash, and
//  - no value holds "=" or ";" (a value ends at the first ";" and loses every "=");
//  - no value has blanks at either end;
//  - the parameters written back as "name=value;" read the same again, whenever no value holds the
//    text of a parameter name (the format finds a name's first occurrence anywhere);
//  - the server name handed on holds no ":".
#include "framework/LineaComandos.h"
#include "fuzz/FuzzComun.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace {
const QStringList& Nombres() {
    static const QStringList n = {"@ParametroAdicional", "@Menu", "@Server", "@DbName",
                                  "@Usuario", "@Password", "@UsuarioLogeado", "@Caja"};
    return n;
}

std::vector<std::pair<QString, QString>> Pares(const ParametrosInicio& p) {
    return {{"@ParametroAdicional", p.parametroAdicional}, {"@Menu", p.menu}, {"@Server", p.servidor},
            {"@DbName", p.baseDatos}, {"@Usuario", p.usuario}, {"@Password", p.clave},
            {"@UsuarioLogeado", p.usuarioLogeado}, {"@Caja", p.caja}};
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString comando = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const ParametrosInicio p = LeerLineaComandos(comando);

    bool conNombre = false;
    QString reescrito;
    for (const auto& [nombre, valor] : Pares(p)) {
        RV_EXIGIR(!valor.contains(u'=') && !valor.contains(u';'), Mostrar("entrada", comando), Mostrar(qPrintable(nombre), valor));
        RV_EXIGIR(!valor.startsWith(u' ') && !valor.endsWith(u' '), Mostrar("entrada", comando), Mostrar(qPrintable(nombre), valor));
        for (const QString& n : Nombres())
            conNombre = conNombre || valor.contains(n, Qt::CaseInsensitive);
        reescrito += nombre + u'=' + valor + u';';
    }
    if (!conNombre) {
        const ParametrosInicio q = LeerLineaComandos(reescrito);
        const auto a = Pares(p), b = Pares(q);
        for (size_t i = 0; i < a.size(); ++i)
            RV_EXIGIR(a[i].second == b[i].second, Mostrar("entrada", comando), Mostrar("reescrito", reescrito),
                      Mostrar(qPrintable(a[i].first), a[i].second), Mostrar("otra vez", b[i].second));
    }

    RV_EXIGIR(!NombreServidor(p.servidor).contains(u':'), Mostrar("servidor", p.servidor));
    (void)NombreServidor(comando);
    return 0;
}
