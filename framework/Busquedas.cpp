/*
 * Works out the columns a master table is listed by, shows it in the shared pick list, and keeps
 * that list's definition file. ConsultarTabla runs AplicarConvencionesTabla on the name, checks
 * the names, builds a select of description and key for gConsultas() and reads the chosen key
 * back. PrepararArchivoBusquedas decides at start-up where the definition file lives and gives
 * gConsultas() that path. When no file exists yet, it has GeneraArchivoBusquedas write the records
 * of kRegistros. GeneraArchivoBusquedas reads the path from gConsultas(), so the path must be set
 * before it runs.
 */
#include "framework/Busquedas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/ArchivoComun.h"
#include "core/ArchivoIni.h"
#include "components/ListaSeleccion.h"
#include "core/Errores.h"

namespace {

// Case-insensitive equality with a Latin-1 literal; every name test below goes through it.
bool Es(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

bool EsUnaDe(const QString& a, std::initializer_list<const char*> nombres) {
    for (const char* n : nombres)
        if (Es(a, n)) return true;
    return false;
}

bool EmpiezaCon(const QString& a, const char* prefijo) { return a.startsWith(QLatin1String(prefijo), Qt::CaseInsensitive); }

// "ID" and the rest of the name after `largoPrefijo` characters, in the caller's case, without one final "s".
QString ClaveDelNombre(const QString& tabla, int largoPrefijo, bool quitarS = true) {
    // Example: "V_TA_Rubros" with 5 gives "IDRubro"; "P_TA_Areas" with quitarS false gives
    // "IDAreas"; "TA_Deposito" with 3 gives "IDDeposito".
    QString resto = tabla.mid(largoPrefijo);
    if (quitarS && resto.endsWith(QLatin1Char('s'), Qt::CaseInsensitive)) resto.chop(1);
    return QStringLiteral("ID") + resto;
}

// Always ends in "/", so a file name can be appended directly.
QString CarpetaPrograma() { return QDir(QCoreApplication::applicationDirPath()).absolutePath() + QLatin1Char('/'); }

[[noreturn]] void ErrorArchivo(const QString& ruta, const QString& motivo) {
    throw ErrorVB(75, QStringLiteral("Error de acceso a la ruta o el archivo: ") + ruta + QStringLiteral(" (") + motivo +
                          QLatin1Char(')'),
                  0, QStringLiteral("GeneraArchivoBusquedas"));
}

// Why the last system call on `ruta` failed: what stands there when it is no plain file, else errno's text.
QString MotivoSistema(const QString& ruta) {
    // errno is saved first because QueHay makes calls of its own that could overwrite it.
    const int e = errno;
    const QString hay = archivo_comun::QueHay(ruta);
    return hay.isEmpty() ? QString::fromLocal8Bit(std::strerror(e)) : QStringLiteral("en su lugar hay ") + hay;
}

// Whether the definition file may be kept at `ruta`: nothing there, or a plain file. Anything else (a link,
// a fifo, a folder) is another's, left as it is and never read or written through (logged).
bool LugarLibre(const QString& ruta) {
    const QString hay = archivo_comun::QueHay(ruta);
    if (hay.isEmpty())
        return true;
    qWarning("Listas: no se usa \"%s\" para las definiciones: en su lugar hay %s", qUtf8Printable(ruta), qUtf8Printable(hay));
    return false;
}

// The eleven records GeneraArchivoBusquedas writes, in this order; each gives a list name, its
// table or view, and the listed columns between pipes.
const DefinicionLista kRegistros[] = {
    {QStringLiteral("ARTICULOS"), QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("|DESCRIPCION|IDARTICULO|"), {}},
    {QStringLiteral("CLIENTES"), QStringLiteral("VT_CLIENTES"), QStringLiteral("|RAZON_SOCIAL|CODIGO|CONTACTO|"), {}},
    {QStringLiteral("PROVEEDORES"), QStringLiteral("VT_PROVEEDORES"), QStringLiteral("|RAZON_SOCIAL|CODIGO|"), {}},
    {QStringLiteral("CONTACTOS"), QStringLiteral("MA_CONTACTOS"),
     QStringLiteral("|Nombre_y_Apellido|Domicilio|Localidad|Telefono|"), {}},
    {QStringLiteral("VENDEDORES"), QStringLiteral("V_TA_VENDEDORES"), QStringLiteral("|NOMBRE|IDVENDEDOR|"), {}},
    {QStringLiteral("TECNICOS"), QStringLiteral("V_TA_TECNICOS"), QStringLiteral("|NOMBRE|IDTECNICO|"), {}},
    {QStringLiteral("MANTENIMIENTOS"), QStringLiteral("V_MA_MANTENIMIENTOS"), QStringLiteral("|DESCRIPCION|CODIGO|"), {}},
    {QStringLiteral("CUENTAS"), QStringLiteral("MA_CUENTAS"), QStringLiteral("|DESCRIPCION|CODIGO|"), {}},
    {QStringLiteral("TAREAS"), QStringLiteral("V_TA_Tareas"), QStringLiteral("|Descripcion|IdTarea|"), {}},
    {QStringLiteral("UnidadNegocio"), QStringLiteral("V_TA_UnidadNegocio"), QStringLiteral("|Descripcion|Codigo|"), {}},
    {QStringLiteral("DEPOSITO"), QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("|Descripcion|IdDeposito|"), {}},
};

}  // namespace

// t keeps the name as passed for the tests. fijar sets all three columns together, so a branch
// that gives no extra clears the extra the caller passed; a name no branch matches keeps all
// three.
void AplicarConvencionesTabla(QString& tabla, QString& desc, QString& cod, QString& extra) {
    auto fijar = [&](const QString& d, const QString& c, const QString& e) {
        desc = d;
        cod = c;
        extra = e;
    };
    const QString t = tabla;
    // Exact names are tested before the prefix rules further down, so names such as "TA_Cpte",
    // "TA_USUARIOS" and "MA_ARTICULOS" are never caught by the "TA_" or "MA_" prefixes.
    if (EsUnaDe(t, {"TA_COMPROBANTES", "V_TA_Cpte"})) {
        tabla = QStringLiteral("VT_TA_Cpte");
        fijar(QStringLiteral("Descripcion"), QStringLiteral("Codigo"), {});
    } else if (Es(t, "V_TA_PERCEPCION")) {
        fijar(QStringLiteral("DESCRIPCION"), QStringLiteral("IDPERCEPCION"), {});
    } else if (Es(t, "V_TA_RETENCIONES")) {
        fijar(QStringLiteral("DESCRIPCION"), QStringLiteral("IDRETENCION"), {});
    } else if (Es(t, "V_TA_UNIDADNEGOCIO")) {
        fijar(QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO"), {});
    } else if (Es(t, "V_ta_PoliticaPrecios")) {
        fijar(QStringLiteral("Descripcion"), QStringLiteral("codigo"), {});
    } else if (Es(t, "V_TA_CATEGORIAARTICULO")) {
        fijar(QStringLiteral("DESCRIPCION"), QStringLiteral("idcategoria"), {});
    } else if (EsUnaDe(t, {"V_TA_Cajas", "V_TA_Bancos", "V_TA_MotivoVta", "V_TA_MotivoCpra", "V_TA_Deposito",
                           "V_TA_Tecnicos", "V_TA_Tareas", "V_TA_Unidad", "V_TA_TipoArticulo", "V_TA_Rubros",
                           "V_TA_MotivoStock", "V_TA_CPRA_VTA", "V_TA_CATEGORIA", "V_TA_DESTINO", "V_TA_ORIGEN"})) {
        // The key comes from the text after "V_TA_": "V_TA_Rubros" gives "IDRubro" and
        // "V_TA_Deposito" gives "IDDeposito". The three names that do not fit are overridden right
        // after.
        QString clave = ClaveDelNombre(t, 5);
        if (Es(t, "V_TA_CPRA_VTA")) clave = QStringLiteral("IDCOND_CPRA_VTA");
        else if (Es(t, "V_TA_TipoArticulo")) clave = QStringLiteral("IDTIPO");
        else if (Es(t, "V_TA_Cajas")) clave = QStringLiteral("IDCajas");
        fijar(Es(t, "V_TA_Tecnicos") ? QStringLiteral("NOMBRE") : QStringLiteral("DESCRIPCION"), clave, {});
    } else if (EsUnaDe(t, {"P_TA_NIVELESTUDIO", "P_TA_CONOCIMIENTOS", "P_TA_Categorizacion", "P_TA_CentroMedico",
                           "P_TA_FormasDePago", "P_MA_Empresas", "P_TA_ZONARESIDENCIA", "P_TA_ObraSocial",
                           "P_TA_MotivoEgreso", "P_TA_Grupos", "P_TA_EstadoBusqueda", "P_TA_Areas", "P_TA_IDIOMAS",
                           "P_TA_TITULOs", "P_TA_ESTADOPOSTULANTE", "P_TA_Parentesco", "P_TA_EstadoCivil"})) {
        // P_MA_Empresas is listed by NombreEmpresa. P_TA_Areas keeps its final "s" in the key
        // ("IDAreas") while the others drop it, so "P_TA_TITULOs" gives "IDTITULO".
        fijar(Es(t, "P_MA_Empresas") ? QStringLiteral("NombreEmpresa") : QStringLiteral("Descripcion"),
              ClaveDelNombre(t, 5, !Es(t, "P_TA_Areas")), {});
    } else if (Es(t, "P_SINDICATOS")) {
        fijar(QStringLiteral("Descripcion"), QStringLiteral("IdSindicato"), {});
    } else if (Es(t, "P_TA_Funciones")) {
        // Here the "s" stays: the key is "IDFunciones".
        fijar(QStringLiteral("DESCRIPCION"), ClaveDelNombre(t, 5, false), {});
    } else if (EsUnaDe(t, {"TA_Categoria", "TA_Deposito", "TA_MotivoStock", "TA_TipoArticulo", "TA_Rubros"})) {
        fijar(QStringLiteral("DESCRIPCION"),
              Es(t, "TA_TipoArticulo") ? QStringLiteral("IDTIPO") : ClaveDelNombre(t, 3), {});
    } else if (Es(t, "P_MA_Clientes")) {
        fijar(QStringLiteral("RAZON_SOCIAL"), QStringLiteral("IDCLIENTE"), {});
    } else if (Es(t, "TA_Cpte")) {
        fijar(QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"));
    } else if (Es(t, "V_TA_VENDEDORES")) {
        fijar(QStringLiteral("NOMBRE"), QStringLiteral("idvendedor"), QStringLiteral("NOMBRE"));
    } else if (Es(t, "V_MA_ARTICULOS")) {
        // "V_MA_ARTICULOS" gives "IDARTICULO"; MA_ARTICULOS below gets the same key through a
        // prefix of 3.
        fijar(QStringLiteral("DESCRIPCION"), ClaveDelNombre(t, 5), QStringLiteral("DESCRIPCION"));
    } else if (Es(t, "V_MV_COTIZAR")) {
        fijar(QStringLiteral("COT_OBSERVACIONES"), QStringLiteral("IDARTICULO"), QStringLiteral("COT_OBSERVACIONES"));
    } else if (Es(t, "MA_ARTICULOS")) {
        fijar(QStringLiteral("DESCRIPCION"), ClaveDelNombre(t, 3), QStringLiteral("DESCRIPCION"));
    } else if (Es(t, "MA_MODELOS")) {
        fijar(QStringLiteral("NOMBRE"), QStringLiteral("NOMBRE"), QStringLiteral("NOMBRE"));
    } else if (Es(t, "MA_CHOFERES")) {
        fijar(QStringLiteral("APELLIDO"), QStringLiteral("CODIGO"), QStringLiteral("NOMBRES"));
    } else if (Es(t, "MA_DESTINATARIOS")) {
        fijar(QStringLiteral("NOMBRE"), QStringLiteral("CODIGO"), QStringLiteral("NOMBRE"));
    } else if (Es(t, "MA_VEHICULOS")) {
        fijar(QStringLiteral("PATENTE"), QStringLiteral("PATENTE"), QStringLiteral("MODELO"));
    } else if (Es(t, "MV_EJERCICIOS")) {
        fijar(QStringLiteral("DESCRIPCION"), QStringLiteral("PERIODO"), QStringLiteral("DESCRIPCION"));
    } else if (Es(t, "TA_USUARIOS")) {
        fijar(QStringLiteral("NOMBRE"), QStringLiteral("NOMBRE"), {});
    } else if (EmpiezaCon(t, "TA_")) {
        fijar(QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"));
    } else if (EmpiezaCon(t, "MA_PRO") || EmpiezaCon(t, "MA_VEN") || EmpiezaCon(t, "MA_TRA") ||
               EmpiezaCon(t, "MA_CON") || EmpiezaCon(t, "MA_AGE")) {
        fijar(QStringLiteral("Razon_Social"), QStringLiteral("Codigo"), QStringLiteral("Razon_Social"));
    } else if (EmpiezaCon(t, "MA_CLI")) {
        fijar(QStringLiteral("Razon_Social"), QStringLiteral("Codigo"), QStringLiteral("Codigo_sucursal"));
    } else if (EmpiezaCon(t, "MA_")) {
        fijar(QStringLiteral("Descripcion"), QStringLiteral("Codigo"), QStringLiteral("Descripcion"));
    } else if (EmpiezaCon(t, "[MA_CA")) {
        fijar(QStringLiteral("nombre"), QStringLiteral("Codigo"), QStringLiteral("nombre"));
    } else if (EmpiezaCon(t, "MV_PRO")) {
        fijar(QStringLiteral("ASUNTO"), QStringLiteral("ID"), QStringLiteral("ASUNTO"));
    }
}

void ConsultarTabla(QString& Tabla, QString& CampoDescripcion, QString& CampoCodigo, QString& CampoExtra,
                    short MostrarSinDefinicion, const QString& Filtro) {
    // This may rename Tabla and overwrite all three column arguments before anything below reads
    // them.
    AplicarConvencionesTabla(Tabla, CampoDescripcion, CampoCodigo, CampoExtra);

    ListaSeleccion& lista = gConsultas();
    // The component's own path wins; without one, the file beside the executable is used.
    QString archivo = lista.ArchivoDefiniciones();
    if (archivo.isEmpty()) archivo = CarpetaPrograma() + QLatin1String(NombreArchivoBusquedas);
    // The definition counts only when a plain file stands there.
    const bool hayDefinicion = archivo_comun::EsComun(archivo);

    QString clave = CampoCodigo;
    QString descripcion = CampoDescripcion;
    if (hayDefinicion) {
        // With a definition, these two views are keyed on CODIGO whatever the convention gave.
        if (Es(Tabla, "VT_CLIENTES") || Es(Tabla, "VT_PROVEEDORES")) clave = QStringLiteral("CODIGO");
    } else {
        if (MostrarSinDefinicion == 0) {
            // Nothing is shown, so nothing was chosen: a column name must not pass for a code.
            CampoCodigo.clear();
            return;
        }
        // Without a definition, a blank description lists every column, followed by the key.
        if (descripcion.trimmed().isEmpty()) descripcion = QStringLiteral(" * ");
    }
    // A table no convention covers and no description column given: list the key alone rather than
    // build "select ,KEY".
    if (descripcion.trimmed().isEmpty()) descripcion = clave;

    const QString d = descripcion.trimmed();
    // Table, key and description must pass EsNombreSql, and the description may also be a lone
    // "*". Filtro is appended as it is, unchecked, so it must come from the program.
    if (!ListaSeleccion::EsNombreSql(Tabla) || !ListaSeleccion::EsNombreSql(clave) ||
        (d != QLatin1String("*") && !ListaSeleccion::EsNombreSql(d)))
        throw ErrorVB(5, QStringLiteral("Nombre de tabla o columna no válido para la lista: ") + Tabla,
                      0, QStringLiteral("ConsultarTabla"));

    // Example: "MA_CHOFERES" becomes "select APELLIDO,CODIGO from MA_CHOFERES " followed by
    // Filtro, and CampoExtra ends as NOMBRES.
    const QString sql = QStringLiteral("select ") + descripcion + QLatin1Char(',') + clave + QStringLiteral(" from ") +
                        Tabla + QLatin1Char(' ') + Filtro;
    lista.CampoClave = clave;
    // With a definition, the table name leads and the built SQL travels with the filter; without
    // one, the SQL alone is shown.
    if (hayDefinicion)
        lista.Mostrar(Tabla, nullptr, {}, {}, Filtro, sql, 0, {});
    else
        lista.Mostrar(sql, nullptr, {}, {}, {}, {}, 0, {});

    const QString elegido = lista.ValorElegido();
    // An empty choice comes back as a null string.
    CampoCodigo = elegido.isEmpty() ? QString() : elegido;
}

void GeneraArchivoBusquedas() {
    const QString ruta = gConsultas().ArchivoDefiniciones();
    // Only the plain file the name gives (a link or a fifo planted there is refused), made under the umask.
    const int fd = archivo_comun::Abrir(QFile::encodeName(ruta), O_RDWR | O_CREAT, 0666);
    if (fd < 0)
        ErrorArchivo(ruta, MotivoSistema(ruta));
    const auto cerrar = qScopeGuard([fd] { ::close(fd); });
    for (const DefinicionLista& r : kRegistros) {
        // Each record is written trimmed and with its filter cleared.
        DefinicionLista d = r;
        d.titulo = d.titulo.trimmed();
        d.campos = d.campos.trimmed();
        d.filtro.clear();
        struct stat st {};
        // The size is read again for each record because the previous write grew the file.
        if (::fstat(fd, &st) != 0)
            ErrorArchivo(ruta, MotivoSistema(ruta));
        // Appended at the record after the last whole one: an incomplete last record is overwritten. Written
        // only once read back whole.
        const off_t desde = st.st_size / ListaSeleccion::LargoRegistro * ListaSeleccion::LargoRegistro;
        const QByteArray bytes = ListaSeleccion::ArmarRegistro(d);
        QByteArray leido(bytes.size(), '\0');
        // A short or failed write, then a short read or bytes that differ, raise ErrorVB; records
        // written before stay in the file.
        if (::pwrite(fd, bytes.constData(), static_cast<size_t>(bytes.size()), desde) != bytes.size())
            ErrorArchivo(ruta, MotivoSistema(ruta));
        if (::pread(fd, leido.data(), static_cast<size_t>(leido.size()), desde) != leido.size() || leido != bytes)
            ErrorArchivo(ruta, QStringLiteral("lo escrito no se lee igual"));
    }
}

QString PrepararArchivoBusquedas(const QString& carpetaPrograma) {
    QString carpeta = carpetaPrograma;
    // A separator is added only when missing and never to an empty folder, so an empty argument
    // gives a bare file name, and the writability test below then looks at ".".
    if (!carpeta.isEmpty() && !carpeta.endsWith(QLatin1Char('/')) && !carpeta.endsWith(QLatin1Char('\\')))
        carpeta += QLatin1Char('/');
    const QString enPrograma = carpeta + QLatin1String(NombreArchivoBusquedas);
    // The user's configuration folder, where the INI files live too.
    const QString carpetaUsuario = gIni().CarpetaConfiguracion();
    const QString enUsuario = QDir(carpetaUsuario).filePath(QLatin1String(NombreArchivoBusquedas));

    ListaSeleccion& lista = gConsultas();
    // Order of choice: an existing plain file in the program folder, then one in the user's
    // folder, then a new one in a writable program folder, and last a new one in the user's
    // folder.
    const bool programaLibre = LugarLibre(enPrograma);
    if (programaLibre && archivo_comun::EsComun(enPrograma)) {
        lista.FijarArchivoDefiniciones(enPrograma);
        return enPrograma;
    }
    const bool usuarioLibre = LugarLibre(enUsuario);
    if (usuarioLibre && archivo_comun::EsComun(enUsuario)) {
        lista.FijarArchivoDefiniciones(enUsuario);
        return enUsuario;
    }
    // The program folder is usually read-only once installed: then the file goes to the user's folder.
    if (programaLibre && QFileInfo(carpeta.isEmpty() ? QStringLiteral(".") : carpeta).isWritable()) {
        // The path is set before generating because GeneraArchivoBusquedas takes it from
        // gConsultas().
        lista.FijarArchivoDefiniciones(enPrograma);
        try {
            GeneraArchivoBusquedas();
            return enPrograma;
        } catch (const ErrorVB&) {
            // Nothing stood there before: a plain file now is the one begun here.
            if (archivo_comun::EsComun(enPrograma))
                QFile::remove(enPrograma);
        }
    }
    // Reached when the program folder's name is taken, the folder is not writable, or writing
    // there failed.
    lista.FijarArchivoDefiniciones(enUsuario);
    // Something else under the user's name too: the lists go without definitions.
    if (!usuarioLibre)
        return enUsuario;
    // The folder is created when missing; a failure in writing the file here is not caught and
    // reaches the caller.
    QDir().mkpath(carpetaUsuario);
    GeneraArchivoBusquedas();
    return enUsuario;
}
