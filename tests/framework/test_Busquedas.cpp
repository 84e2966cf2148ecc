/*
 * Tests the search-definition helpers: AplicarConvencionesTabla, which derives a table's
 * description, key and extra columns from its name, GeneraArchivoBusquedas, which appends eleven
 * fixed 1202-byte records to the file gConsultas() points at, and PrepararArchivoBusquedas, which
 * picks the program folder or the user's configuration folder. The ArchivoBusquedas fixture points
 * gConsultas() at a temporary file and restores the previous path in TearDown. Ajenos builds a
 * genuine definitions file and a fifo elsewhere, then plants a fifo, a link or a folder under the
 * expected name, so the tests can check that only a plain file is read, written or adopted.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/ArchivoIni.h"
#include "components/ListaSeleccion.h"
#include "framework/Busquedas.h"
#include "core/Errores.h"
#include "support/ArchivoAjeno.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

// Expected values after the call: the table name as rewritten and the three column names.
struct CasoConvencion {
    const char* tabla;
    const char* tablaResultado;
    const char* descripcion;
    const char* codigo;
    const char* extra;
};

// Columns passed in: "D", "C", "E", so a name no rule covers keeps them.
const CasoConvencion kConvenciones[] = {
    {"TA_COMPROBANTES", "VT_TA_Cpte", "Descripcion", "Codigo", ""},
    {"v_ta_cpte", "VT_TA_Cpte", "Descripcion", "Codigo", ""},
    {"V_TA_PERCEPCION", "V_TA_PERCEPCION", "DESCRIPCION", "IDPERCEPCION", ""},
    {"V_TA_RETENCIONES", "V_TA_RETENCIONES", "DESCRIPCION", "IDRETENCION", ""},
    {"v_ta_bancos", "v_ta_bancos", "DESCRIPCION", "IDbanco", ""},
    {"V_TA_Bancos", "V_TA_Bancos", "DESCRIPCION", "IDBanco", ""},
    {"V_TA_Cajas", "V_TA_Cajas", "DESCRIPCION", "IDCajas", ""},
    {"V_TA_Tecnicos", "V_TA_Tecnicos", "NOMBRE", "IDTecnico", ""},
    {"V_TA_CPRA_VTA", "V_TA_CPRA_VTA", "DESCRIPCION", "IDCOND_CPRA_VTA", ""},
    {"V_TA_TipoArticulo", "V_TA_TipoArticulo", "DESCRIPCION", "IDTIPO", ""},
    {"V_TA_Unidad", "V_TA_Unidad", "DESCRIPCION", "IDUnidad", ""},
    {"P_TA_Areas", "P_TA_Areas", "Descripcion", "IDAreas", ""},
    {"P_TA_Grupos", "P_TA_Grupos", "Descripcion", "IDGrupo", ""},
    {"P_TA_TITULOs", "P_TA_TITULOs", "Descripcion", "IDTITULO", ""},
    {"P_MA_Empresas", "P_MA_Empresas", "NombreEmpresa", "IDEmpresa", ""},
    {"P_SINDICATOS", "P_SINDICATOS", "Descripcion", "IdSindicato", ""},
    {"P_TA_Funciones", "P_TA_Funciones", "DESCRIPCION", "IDFunciones", ""},
    {"TA_TipoArticulo", "TA_TipoArticulo", "DESCRIPCION", "IDTIPO", ""},
    {"TA_Rubros", "TA_Rubros", "DESCRIPCION", "IDRubro", ""},
    {"P_MA_Clientes", "P_MA_Clientes", "RAZON_SOCIAL", "IDCLIENTE", ""},
    {"TA_Cpte", "TA_Cpte", "DESCRIPCION", "CODIGO", "DESCRIPCION"},
    {"V_TA_VENDEDORES", "V_TA_VENDEDORES", "NOMBRE", "idvendedor", "NOMBRE"},
    {"V_MA_ARTICULOS", "V_MA_ARTICULOS", "DESCRIPCION", "IDARTICULO", "DESCRIPCION"},
    {"V_MV_COTIZAR", "V_MV_COTIZAR", "COT_OBSERVACIONES", "IDARTICULO", "COT_OBSERVACIONES"},
    {"MA_ARTICULOS", "MA_ARTICULOS", "DESCRIPCION", "IDARTICULO", "DESCRIPCION"},
    {"MA_CHOFERES", "MA_CHOFERES", "APELLIDO", "CODIGO", "NOMBRES"},
    {"MA_VEHICULOS", "MA_VEHICULOS", "PATENTE", "PATENTE", "MODELO"},
    {"MV_EJERCICIOS", "MV_EJERCICIOS", "DESCRIPCION", "PERIODO", "DESCRIPCION"},
    {"ta_usuarios", "ta_usuarios", "NOMBRE", "NOMBRE", ""},
    {"TA_CPRA_VTA", "TA_CPRA_VTA", "DESCRIPCION", "CODIGO", "DESCRIPCION"},
    {"MA_PROVEEDORES", "MA_PROVEEDORES", "Razon_Social", "Codigo", "Razon_Social"},
    {"MA_CLIENTES", "MA_CLIENTES", "Razon_Social", "Codigo", "Codigo_sucursal"},
    {"MA_CUENTAS", "MA_CUENTAS", "Descripcion", "Codigo", "Descripcion"},
    {"[MA_CAMIONES]", "[MA_CAMIONES]", "nombre", "Codigo", "nombre"},
    {"MV_PROYECTOS", "MV_PROYECTOS", "ASUNTO", "ID", "ASUNTO"},
    {"MV_OTRA", "MV_OTRA", "D", "C", "E"},
    {"VT_CLIENTES", "VT_CLIENTES", "D", "C", "E"},
};

}  // namespace

// Every name starts with D, C and E; TA_COMPROBANTES and v_ta_cpte become VT_TA_Cpte, many rules
// also clear the extra column, and names with no rule such as MV_OTRA keep D, C, E.
TEST(ConvencionesTabla, DerivanLasColumnasDelNombre) {
    for (const auto& c : kConvenciones) {
        SCOPED_TRACE(c.tabla);
        QString tabla = QString::fromLatin1(c.tabla), d = QStringLiteral("D"), k = QStringLiteral("C"),
                e = QStringLiteral("E");
        // All four arguments are read and written in place, the table name included.
        AplicarConvencionesTabla(tabla, d, k, e);
        EXPECT_EQ(tabla, QString::fromLatin1(c.tablaResultado));
        EXPECT_EQ(d, QString::fromLatin1(c.descripcion));
        EXPECT_EQ(k, QString::fromLatin1(c.codigo));
        EXPECT_EQ(e, QString::fromLatin1(c.extra));
    }
}

class ArchivoBusquedas : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ruta = dir.filePath(QStringLiteral("consultas.qvl"));
        // The path is a process-wide setting, so the previous one is kept for TearDown and later
        // tests see it unchanged.
        anterior = gConsultas().ArchivoDefiniciones();
        gConsultas().FijarArchivoDefiniciones(ruta);
    }
    void TearDown() override { gConsultas().FijarArchivoDefiniciones(anterior); }
    // A failed open is reported through EXPECT and yields an empty array, which makes the size
    // checks fail rather than crash.
    QByteArray Leer() const {
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    QTemporaryDir dir;
    QString ruta, anterior;
};

// Each record is 100 bytes of title, 100 of table, 500 of fields, 500 of filter and CR LF:
// 100+100+500+500+2 = 1202, so the filter starts at offset 700 and the line end at 1200.
TEST_F(ArchivoBusquedas, UnArchivoNuevoTieneOnceRegistrosDe1202Bytes) {
    GeneraArchivoBusquedas();
    const QByteArray b = Leer();
    ASSERT_EQ(b.size(), 11 * 1202);
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(b.at(i * 1202 + 1200), '\r');
        EXPECT_EQ(b.at(i * 1202 + 1201), '\n');
        // the filter is blank in every record
        EXPECT_EQ(b.mid(i * 1202 + 700, 500), QByteArray(500, ' '));
    }
    // record 1, byte for byte where it matters
    EXPECT_EQ(b.mid(0, 100), QByteArray("ARTICULOS") + QByteArray(91, ' '));
    // Fields are padded with spaces to their width: "V_MA_ARTICULOS" is 14 bytes plus 86 spaces.
    EXPECT_EQ(b.mid(100, 100), QByteArray("V_MA_ARTICULOS") + QByteArray(86, ' '));
    EXPECT_EQ(b.mid(200, 500), QByteArray("|DESCRIPCION|IDARTICULO|") + QByteArray(476, ' '));
    // record 9
    const int r9 = 8 * 1202;
    EXPECT_EQ(b.mid(r9, 100), QByteArray("TAREAS") + QByteArray(94, ' '));
    EXPECT_EQ(b.mid(r9 + 100, 100), QByteArray("V_TA_Tareas") + QByteArray(89, ' '));
    EXPECT_EQ(b.mid(r9 + 200, 500), QByteArray("|Descripcion|IdTarea|") + QByteArray(479, ' '));
    // record 11, the last
    const int r11 = 10 * 1202;
    EXPECT_EQ(b.mid(r11, 100).trimmed(), QByteArray("DEPOSITO"));
    EXPECT_EQ(b.mid(r11 + 100, 100).trimmed(), QByteArray("V_TA_DEPOSITO"));
    EXPECT_EQ(b.mid(r11 + 200, 500).trimmed(), QByteArray("|Descripcion|IdDeposito|"));

    // The reader parses the same file back into 11 definitions; defs[1] is the second record and
    // defs[9] the tenth.
    const auto defs = ListaSeleccion::LeerDefiniciones(ruta);
    ASSERT_EQ(defs.size(), 11u);
    EXPECT_EQ(defs[1].campos, QStringLiteral("|RAZON_SOCIAL|CODIGO|CONTACTO|"));
    EXPECT_EQ(defs[9].titulo, QStringLiteral("UnidadNegocio"));
}

// A second generation appends a further eleven records instead of replacing the file.
TEST_F(ArchivoBusquedas, SeAgreganAlFinalYUnRegistroIncompletoSeSobrescribe) {
    GeneraArchivoBusquedas();
    GeneraArchivoBusquedas();
    EXPECT_EQ(Leer().size(), 22 * 1202);

    // a file cut inside its third record: the new records start over that record
    {
        QFile f(ruta);
        // 2*1202+37 = 2441 bytes: two whole records and 37 bytes of a third; the next generation
        // starts at byte 2404, giving 2+11 = 13 records.
        ASSERT_TRUE(f.resize(2 * 1202 + 37));
    }
    GeneraArchivoBusquedas();
    const QByteArray b = Leer();
    ASSERT_EQ(b.size(), 13 * 1202);
    EXPECT_EQ(b.mid(2 * 1202, 100).trimmed(), QByteArray("ARTICULOS"));
}

// The folder of the path does not exist, so the file cannot be opened and ErrorVB is thrown.
TEST_F(ArchivoBusquedas, UnArchivoQueNoSePuedeAbrirEsUnError) {
    gConsultas().FijarArchivoDefiniciones(dir.filePath(QStringLiteral("no/existe/consultas.qvl")));
    EXPECT_THROW(GeneraArchivoBusquedas(), ErrorVB);
}

// PrepararArchivoBusquedas returns the path it settled on and also stores it in gConsultas().
TEST_F(ArchivoBusquedas, ElInicioLoEscribeUnaVezYSiLaCarpetaNoSePuedeEscribirVaALaDelUsuario) {
    const QString carpeta = dir.filePath(QStringLiteral("programa"));
    ASSERT_TRUE(QDir().mkpath(carpeta));
    const QString r = PrepararArchivoBusquedas(carpeta);
    EXPECT_EQ(r, carpeta + QStringLiteral("/consultas.qvl"));
    EXPECT_EQ(gConsultas().ArchivoDefiniciones(), r);
    EXPECT_EQ(QFileInfo(r).size(), 11 * 1202);
    // already there: not written again
    PrepararArchivoBusquedas(carpeta);
    EXPECT_EQ(QFileInfo(r).size(), 11 * 1202);

    // a program "folder" where nothing can be created (here a plain file, so even an administrator cannot):
    // the file goes to the user's configuration folder
    const QString noCarpeta = dir.filePath(QStringLiteral("instalado"));
    {
        QFile f(noCarpeta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    gIni().FijarCarpetaConfiguracion(dir.filePath(QStringLiteral("config")));
    const QString r2 = PrepararArchivoBusquedas(noCarpeta);
    // The configuration folder is reset right after the call so a failed expectation below cannot
    // leave it set for later tests.
    gIni().FijarCarpetaConfiguracion(QString());
    EXPECT_EQ(r2, dir.filePath(QStringLiteral("config/consultas.qvl")));
    EXPECT_EQ(gConsultas().ArchivoDefiniciones(), r2);
    EXPECT_EQ(QFileInfo(r2).size(), 11 * 1202);
}

namespace {

// What another may plant under the definition file's name, in the program folder or the user's.
enum class Plantado { Tuberia, Enlace, EnlaceATuberia, EnlaceRoto, Carpeta };

// A separate temporary directory holding the target a planted link points at and a fifo; the
// target is generated with eleven records and its bytes kept to check later that nothing wrote
// through the link.
struct Ajenos {
    QTemporaryDir aparte;
    QString definiciones = aparte.filePath(QStringLiteral("ajenas.qvl"));   // a link's target: 11 records
    QString tubo = aparte.filePath(QStringLiteral("tubo"));
    QByteArray contenido;
    Ajenos() {
        const QString anterior = gConsultas().ArchivoDefiniciones();
        // GeneraArchivoBusquedas writes where gConsultas() points, so the path is switched to the
        // target for one generation and switched back.
        gConsultas().FijarArchivoDefiniciones(definiciones);
        GeneraArchivoBusquedas();
        gConsultas().FijarArchivoDefiniciones(anterior);
        QFile f(definiciones);
        if (f.open(QIODevice::ReadOnly))
            contenido = f.readAll();
        EXPECT_TRUE(PlantarTuberia(tubo));
    }
    // Puts `p` at `ruta`; the fifos a call could get stuck on.
    QStringList Plantar(Plantado p, const QString& ruta) const {
        const QByteArray n = QFile::encodeName(ruta);
        switch (p) {
        case Plantado::Tuberia: EXPECT_TRUE(PlantarTuberia(ruta)); return {ruta, tubo};
        case Plantado::Enlace: EXPECT_EQ(::symlink(QFile::encodeName(definiciones).constData(), n.constData()), 0); break;
        case Plantado::EnlaceATuberia: EXPECT_EQ(::symlink(QFile::encodeName(tubo).constData(), n.constData()), 0); break;
        case Plantado::EnlaceRoto: EXPECT_EQ(::symlink("/nada/en/ningun/lado.qvl", n.constData()), 0); break;
        case Plantado::Carpeta: EXPECT_TRUE(QDir().mkpath(ruta)); break;
        }
        return {tubo};
    }
    // Whether `ruta` still holds what was planted, and the link's target what it held.
    bool Intacto(Plantado p, const QString& ruta) const {
        // lstat does not follow links, so the planted entry itself is checked: still a fifo,
        // folder or link, the broken link included.
        struct stat st {};
        if (::lstat(QFile::encodeName(ruta).constData(), &st) != 0)
            return false;
        QFile f(definiciones);
        // The target must also be non-empty and unchanged; a failed generation in the constructor
        // would otherwise compare two empty reads as equal.
        const bool destino = f.open(QIODevice::ReadOnly) && f.readAll() == contenido && !contenido.isEmpty();
        switch (p) {
        case Plantado::Tuberia: return S_ISFIFO(st.st_mode) && destino;
        case Plantado::Carpeta: return S_ISDIR(st.st_mode) && destino;
        default: return S_ISLNK(st.st_mode) && destino;
        }
    }
};

const Plantado kPlantados[] = {Plantado::Tuberia, Plantado::Enlace, Plantado::EnlaceATuberia, Plantado::EnlaceRoto,
                               Plantado::Carpeta};

}  // namespace

// Something else than a plain file under the name is never read (no link followed, no fifo waited on) nor
// written through: the lists go without definitions, and a generation is refused.
TEST_F(ArchivoBusquedas, SoloUnArchivoComunSeLeeOSeEscribe) {
    // A fresh folder and fresh Ajenos for each kind, so a planted entry never carries over to the
    // next one.
    for (const Plantado p : kPlantados) {
        SCOPED_TRACE(static_cast<int>(p));
        QTemporaryDir carpeta;
        const QString nombre = carpeta.filePath(QStringLiteral("consultas.qvl"));
        Ajenos ajenos;
        const QStringList tubos = ajenos.Plantar(p, nombre);
        gConsultas().FijarArchivoDefiniciones(nombre);
        // Starts at 99 so a read that never assigned it fails the check for zero definitions.
        size_t leidas = 99;
        // Each call runs through VuelveSinTuberias with the fifos it could get stuck on, and must
        // come back true.
        EXPECT_TRUE(VuelveSinTuberias([&] { leidas = ListaSeleccion::LeerDefiniciones(nombre).size(); }, tubos));
        EXPECT_EQ(leidas, 0u);
        bool rehusada = false;
        EXPECT_TRUE(VuelveSinTuberias(
            [&] {
                try {
                    GeneraArchivoBusquedas();
                } catch (const ErrorVB&) {
                    rehusada = true;
                }
            },
            tubos));
        EXPECT_TRUE(rehusada);
        EXPECT_TRUE(ajenos.Intacto(p, nombre));
    }
}

// The start passes over a name so taken, leaving it as it is: in the program folder, to the user's folder;
// in the user's folder (the program folder not writable), to no definitions at all.
TEST_F(ArchivoBusquedas, ElInicioPasaDeLargoLoQueNoEsUnArchivoComun) {
    for (const Plantado p : kPlantados) {
        for (const bool enPrograma : {true, false}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(p)) + (enPrograma ? " in the program folder" : " in the user's"));
            QTemporaryDir raiz;
            const QString programa = raiz.filePath(QStringLiteral("programa"));
            const QString usuario = raiz.filePath(QStringLiteral("config"));
            ASSERT_TRUE(QDir().mkpath(usuario));
            // In the program folder the planted name makes the start fall back to the user's
            // folder; otherwise the program path is a plain file, so the user's folder is the only
            // choice and holds the planted name.
            if (enPrograma) {
                ASSERT_TRUE(QDir().mkpath(programa));
            } else {
                // A program "folder" where nothing can be created, even by an administrator.
                QFile f(programa);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            }
            const QString planta = (enPrograma ? programa : usuario) + QStringLiteral("/consultas.qvl");
            Ajenos ajenos;
            const QStringList tubos = ajenos.Plantar(p, planta);
            gIni().FijarCarpetaConfiguracion(usuario);
            QString r;
            bool error = false;
            EXPECT_TRUE(VuelveSinTuberias(
                [&] {
                    try {
                        r = PrepararArchivoBusquedas(programa);
                    } catch (const ErrorVB&) {
                        error = true;
                    }
                },
                tubos));
            // Reset before the expectations so a failure cannot leave the configuration folder
            // pointing into a deleted directory.
            gIni().FijarCarpetaConfiguracion(QString());
            EXPECT_FALSE(error);
            EXPECT_TRUE(ajenos.Intacto(p, planta));
            const QString enUsuario = usuario + QStringLiteral("/consultas.qvl");
            // In both places the returned path is the user's one, even when a planted name stands
            // there and nothing was written.
            EXPECT_EQ(r, enUsuario);
            EXPECT_EQ(gConsultas().ArchivoDefiniciones(), r);
            if (enPrograma) {
                // Only when the program folder was the one taken is a real file expected in the
                // user's folder, with its eleven definitions.
                EXPECT_EQ(ListaSeleccion::LeerDefiniciones(enUsuario).size(), 11u);
            }
        }
    }
}
