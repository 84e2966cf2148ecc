// The "|"-separated lists read from outside text, on any input: no crash, and
//  - SeparaCadena: the pieces, joined again by the separator, give the text back; no piece holds the
//    separator; one empty element closes the list;
//  - a price-list selector entry built from a name and a four-character IdLista reads back as the
//    same kind and code, and Buscar only finds entries of that kind and code;
//  - ArmaCondicionLista: the condition is CondicionImposible or its SQL words (outside literals) hold
//    no ";" or comment, and its literals are closed;
//  - the pick list's "|A|B|" field list (typed by the caller or read from the definition file) gives
//    no SELECT, or one whose words outside names hold no ";", apostrophe or comment;
//  - the grid's stored column choice ("[Codigo]|[Razon Social]|ID", read from a table): every item
//    gives a name, and a name put between brackets is one plain SQL name that reads back as itself.
// Input: the last byte chooses the case (0 to 4, in the order above), then texts each ended by "\" and another character.
#include "components/ListaSeleccion.h"
#include "framework/ConstructorSql.h"
#include "framework/Varios.h"
#include "grid/QvDbGridSql.h"
#include "fuzz/FuzzComun.h"
#include "survey/SelectorListas.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

namespace {
QString Texto(FuzzedDataProvider& d, size_t largo = 300) {
    return QString::fromStdString(d.ConsumeRandomLengthString(largo));
}

// Blanks (only the space) off both ends, as the selector's entries are trimmed.
QString SinBlancos(QString t) {
    while (t.startsWith(u' ')) t.remove(0, 1);
    while (t.endsWith(u' ')) t.chop(1);
    return t;
}

bool SqlSinPalabrasExtra(const QString& sql) {
    const QString f = FueraDeLiterales(sql);
    return LeerFinSql(sql).cerrado && !f.contains(u';') && !f.contains(QStringLiteral("--")) &&
           !f.contains(QStringLiteral("/*"));
}

void Separar(FuzzedDataProvider& d) {
    const QString separador = Texto(d, 8);
    const QString original = Texto(d, 1000);
    QString texto = original;
    QStringList partes;
    SeparaCadena(texto, separador, partes);
    RV_EXIGIR(texto.isEmpty());
    RV_EXIGIR(!partes.isEmpty() && partes.last().isEmpty(), Mostrar("texto", original));
    if (separador.isEmpty()) {
        RV_EXIGIR(partes.size() <= 2 && partes.first() == original, Mostrar("texto", original));
        return;
    }
    // Joined with the separators as the text spells them (found without regard to case).
    QString unido;
    qsizetype pos = 0;
    for (qsizetype i = 0; i + 1 < partes.size(); ++i) {
        RV_EXIGIR(!partes[i].contains(separador, Qt::CaseInsensitive), Mostrar("sep", separador), Mostrar("texto", original));
        unido += partes[i];
        pos += partes[i].size();
        if (i + 2 < partes.size()) {
            RV_EXIGIR(original.mid(pos, separador.size()).compare(separador, Qt::CaseInsensitive) == 0,
                      Mostrar("sep", separador), Mostrar("texto", original));
            unido += original.mid(pos, separador.size());
            pos += separador.size();
        }
    }
    // A text ending in the separator loses nothing but that separator.
    if (unido.size() + separador.size() == original.size())
        unido += original.right(separador.size());
    RV_EXIGIR(unido == original, Mostrar("sep", separador), Mostrar("texto", original), Mostrar("unido", unido));
}

void Entradas(FuzzedDataProvider& d) {
    const QString nombre = Texto(d, 60);
    QString id = Texto(d, 8).left(4);
    while (id.size() < 4) id.prepend(u' ');
    const QString libre = Texto(d, 200);
    (void)EntradaListaPrecios::Leer(libre).CodigoListaAlineado();

    const QString entrada = EntradaListaPrecios::Armar(nombre, id);
    const EntradaListaPrecios e = EntradaListaPrecios::Leer(entrada);
    if (id == EntradaListaPrecios::MarcaGrupo) {
        RV_EXIGIR(e.EsGrupo());
    } else if (id == EntradaListaPrecios::MarcaSinLista || SinBlancos(id).isEmpty()) {
        RV_EXIGIR(e.EsSinLista());
    } else {
        RV_EXIGIR(e.EsLista() && e.CodigoLista() == SinBlancos(id), Mostrar("id", id), Mostrar("codigo", e.CodigoLista()));
        RV_EXIGIR(e.CodigoListaAlineado().size() >= 4 && SinBlancos(e.CodigoListaAlineado()) == SinBlancos(id));
        QString nombreSinBlancos = nombre;
        while (nombreSinBlancos.endsWith(u' ')) nombreSinBlancos.chop(1);
        RV_EXIGIR(e.Nombre() == nombreSinBlancos, Mostrar("nombre", nombre), Mostrar("leido", e.Nombre()));
    }
    const QStringList entradas = {libre, entrada, Texto(d, 200)};
    const QString buscado = Texto(d, 10);
    for (TipoEntradaLista tipo : {TipoEntradaLista::Lista, TipoEntradaLista::Grupo, TipoEntradaLista::SinLista}) {
        const int i = EntradaListaPrecios::Buscar(entradas, tipo, buscado);
        RV_EXIGIR(i >= -1 && i < entradas.size());
        if (i >= 0) {
            const EntradaListaPrecios h = EntradaListaPrecios::Leer(entradas[i]);
            RV_EXIGIR(h.Tipo() == tipo);
        }
    }
}

void Condicion(FuzzedDataProvider& d) {
    const QString campo = Texto(d, 40), operador = Texto(d, 10), conector = Texto(d, 10), comillas = Texto(d, 3);
    const bool nulos = d.ConsumeBool(), omitir = d.ConsumeBool();
    const QStringList valores = Texto(d, 1000).split(u'|');
    const QString r = ArmaCondicionLista(campo, operador, valores, conector, comillas, nulos, omitir);
    if (r == CondicionImposible) return;
    RV_EXIGIR(SqlSinPalabrasExtra(r), Mostrar("condicion", r));
}

void Campos(FuzzedDataProvider& d) {
    static QTemporaryDir carpeta(CarpetaTemporal() + QStringLiteral("/rv-fuzz-listas-XXXXXX"));
    const QString consulta = Texto(d, 40), campos = Texto(d, 600);
    const bool definiciones = d.ConsumeBool();
    const std::string archivo = d.ConsumeRemainingBytesAsString();
    ListaSeleccion lista;
    if (definiciones) {
        const QString ruta = carpeta.path() + QStringLiteral("/consultas.qvl");
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        f.write(archivo.data(), static_cast<qint64>(archivo.size()));
        f.close();
        lista.ModoDefiniciones = true;
        lista.FijarArchivoDefiniciones(ruta);
        for (const DefinicionLista& def : ListaSeleccion::LeerDefiniciones(ruta))
            RV_EXIGIR(ListaSeleccion::ArmarRegistro(def).size() == ListaSeleccion::LargoRegistro);
    }
    QString titulo;
    const QString sql = lista.ArmarSql(consulta, campos, QString(), QString(), &titulo);
    if (sql.isEmpty() || consulta.trimmed().startsWith(QStringLiteral("select"), Qt::CaseInsensitive)) return;
    RV_EXIGIR(SqlSinPalabrasExtra(sql) && !FueraDeLiterales(sql).contains(u'\''), Mostrar("consulta", consulta),
              Mostrar("campos", campos), Mostrar("sql", sql));
}
void ColumnasGrilla(FuzzedDataProvider& d) {
    const QString guardado = Texto(d, 1000);
    for (const QString& item : guardado.split(u'|', Qt::SkipEmptyParts)) {
        const QString nombre = QvDbGridSql::NombreDeItem(item);
        const QString entre = QvDbGridSql::EntreCorchetes(nombre);
        RV_EXIGIR(QvDbGridSql::SinCorchetes(entre) == nombre, Mostrar("item", item), Mostrar("nombre", nombre));
        if (!nombre.isEmpty()) RV_EXIGIR(EsNombreSql(entre), Mostrar("item", item), Mostrar("entre", entre));
    }
    (void)QvDbGridSql::ItemsDeLista(guardado);
    (void)QvDbGridSql::AnalizarSelect(guardado);
    (void)QvDbGridSql::ConsultaCampos(guardado);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider d(data, size);
    switch (d.ConsumeIntegralInRange<int>(0, 4)) {
    case 0: Separar(d); break;
    case 1: Entradas(d); break;
    case 2: Condicion(d); break;
    case 3: Campos(d); break;
    default: ColumnasGrilla(d); break;
    }
    return 0;
}
