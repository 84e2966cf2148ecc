// The audit row of an action on a stored voucher.
#include "core/AccesoDatos.h"
#include "core/Terminal.h"
#include "components/Utilidades.h"
#include "framework/ConstructorSql.h"
#include "framework/EjecutorSql.h"
#include "framework/Formatos.h"
#include "framework/ModGlobal.h"
#include "platform/Controles.h"
#include "core/Vb.h"
#include "vouchers/numbering/ClsCmnCptes.h"

#include <optional>

namespace {

const QString kProcedimiento = QStringLiteral("ActualizaBuchon");
const QString kTabla = QStringLiteral("V_MV_CPTEACCIONES");

// Widths of the row's columns on the server; SQLite would keep a longer text whole.
constexpr int kAnchoTipo = 4;
constexpr int kAnchoNumero = 13;
// The most significant digits an entry number keeps exactly in the NUMERIC column (SQLite holds it as a
// double, which keeps fifteen).
constexpr int kCifrasAsiento = 15;

// The complement: a whole number of the column's 32 bits, nothing else.
std::optional<qint32> Complemento(const QString& texto) {
    bool ok = false;
    const qint32 v = vb::Trim(texto).toInt(&ok);
    return ok ? std::optional<qint32>(v) : std::nullopt;
}

// The entry number: an empty text is 0; otherwise a number ("." or "," as decimal point) within the
// amounts' range, nothing else.
// A number of more decimals than the column keeps is refused too (read as nothing).
std::optional<Moneda> Asiento(const QString& texto, bool& fueraDeRango) {
    fueraDeRango = false;
    if (vb::Trim(texto).isEmpty()) return Moneda();
    try {
        return Moneda::LeerTextoExacto(texto);
    } catch (const ErrorVB&) {
        fueraDeRango = true;
        return std::nullopt;
    }
}

int CifrasSignificativas(const Moneda& m) {
    QString t = m.ToString();
    t.remove(u'-').remove(u'.');
    qsizetype i = 0;
    while (i < t.size() - 1 && t[i] == u'0') ++i;
    return static_cast<int>(t.size() - i);
}

// Why the row cannot be built from these values; "" when it can.
QString Rechazo(const QString& tipo, const QString& SucNroLetra, const QString& IdComplemento,
                const std::optional<qint32>& complemento, const QString& NroAsiento,
                const std::optional<Moneda>& asiento, bool asientoFueraDeRango) {
    // Characters counted as the database counts them; a control character or half of one is kept by no column.
    const auto largo = [](const QString& campo, const QString& valor, int ancho) {
        return QStringLiteral("%1 \"%2\" tiene %3 caracteres: el máximo es %4.")
            .arg(campo, valor)
            .arg(textos::Caracteres(valor))
            .arg(ancho);
    };
    const auto noAdmitidos = [](const QString& campo) {
        return campo + QStringLiteral(" tiene un carácter de control o medio carácter, que no se puede guardar.");
    };
    if (textos::TieneNoAdmitidos(tipo)) return noAdmitidos(QStringLiteral("El tipo de comprobante"));
    if (textos::Caracteres(tipo) > kAnchoTipo) return largo(QStringLiteral("El tipo de comprobante"), tipo, kAnchoTipo);
    if (vb::Trim(SucNroLetra).isEmpty()) return QStringLiteral("El número de comprobante está vacío.");
    if (textos::TieneNoAdmitidos(SucNroLetra)) return noAdmitidos(QStringLiteral("El número de comprobante"));
    if (textos::Caracteres(SucNroLetra) > kAnchoNumero)
        return largo(QStringLiteral("El número de comprobante"), SucNroLetra, kAnchoNumero);
    if (!complemento)
        return QStringLiteral("El complemento del comprobante no es un número entero de la columna "
                              "(de -2147483648 a 2147483647): %1").arg(IdComplemento);
    if (asientoFueraDeRango)
        return QStringLiteral("El número de asiento %1 está fuera del rango de un importe.").arg(vb::Trim(NroAsiento));
    if (!asiento && Moneda::LeerTexto(NroAsiento))
        return QStringLiteral("El número de asiento %1 tiene más de 4 decimales: no se guardaría exacto.")
            .arg(vb::Trim(NroAsiento));
    if (!asiento) return QStringLiteral("El número de asiento no es un número: %1").arg(NroAsiento);
    if (CifrasSignificativas(*asiento) > kCifrasAsiento)
        return QStringLiteral("El número de asiento %1 tiene más de %2 cifras: no se guardaría exacto.")
            .arg(vb::Trim(NroAsiento))
            .arg(kCifrasAsiento);
    return QString();
}

}  // namespace

bool ClsCmnCptes::ActualizaBuchon(const QString& tc, const QString& SucNroLetra, const QString& IdComplemento,
                                  bool lEsAlta, bool lEsModificacion, bool GeneraSentencia, QString& SentenciaSQL,
                                  const QString& NroAsiento) {
    const std::optional<qint32> complemento = Complemento(IdComplemento);
    bool fueraDeRango = false;
    const std::optional<Moneda> asiento = Asiento(NroAsiento, fueraDeRango);
    const QString tipo = gUtil().AlinearCodigo(vb::Trim(tc), kAnchoTipo);
    if (const QString rechazo = Rechazo(tipo, SucNroLetra, IdComplemento, complemento, NroAsiento, asiento, fueraDeRango);
        !rechazo.isEmpty()) {
        const ErrorVB error(ErrNum::TipoNoCoincide, rechazo, 0, kProcedimiento);
        EjecutarPasosCpte(kProcedimiento, {{[&] { throw error; }}}, ModoPasos::Escritura);
        return false;
    }
    const QString accion = lEsAlta ? QStringLiteral("A") : (lEsModificacion ? QStringLiteral("M") : QStringLiteral("B"));
    static const char* const kColumnas[] = {"TC",      "IdComprobante", "IdComplemento", "Tipo_accion",  "FECHAHORA",
                                            "Usuario", "PC",            "SYSTEMUSER",    "NUMEROASIENTO"};
    QString sql;
    QVariantList parametros;
    // Whatever fails while the row is built is said, and the row is not made: nothing escapes to the caller.
    if (!EjecutarPasosCpte(kProcedimiento,
                           {{[&] {
                               const QVariantList valores = {tipo,
                                                             SucNroLetra,
                                                             *complemento,
                                                             accion,
                                                             FechaHoraRegistro(),
                                                             gUsuario,
                                                             gTerminal().NombreEquipo(),
                                                             NombreEjecutable(),
                                                             asiento->ToString()};
                               // A field list of its own: a caller filling the shared one for its own
                               // statement keeps it.
                               std::vector<CampoValor> lista;
                               for (int i = 0; i < 9; ++i) {
                                   CampoValor c;
                                   c.Campo = QString::fromLatin1(kColumnas[i]);
                                   if (!GeneraSentencia)
                                       c.Valor = QStringLiteral("?");
                                   else if (i == 2 || i == 8)
                                       c.Valor = AccesoDatos::ValorSql(valores[i], MarcaSql::Numero);
                                   else
                                       c.Valor = AccesoDatos::ValorSql(valores[i], MarcaSql::Texto);
                                   lista.push_back(c);
                               }
                               sql = QStringLiteral(" INSERT INTO ") + kTabla + u' ';
                               ArmaSentenciaInsert(sql, lista, true);
                               parametros = valores;
                               // Fifteen digits at most: the double holds them exactly.
                               parametros[8] = asiento->ToDouble();
                           }}},
                           ModoPasos::Escritura))
        return false;
    if (GeneraSentencia) {
        SentenciaSQL = sql;
        return true;
    }
    QString descripcion;
    qint32 nativo = 0;
    const bool hecho = EjecutarPasosCpte(kProcedimiento, {{[&] {
                                                    try {
                                                        gDatos().Ejecutar(sql, parametros);
                                                    } catch (const ErrorVB& e) {
                                                        descripcion = e.Descripcion;
                                                        nativo = static_cast<qint32>(e.NumeroNativo);
                                                        throw;
                                                    }
                                                }}},
                                         ModoPasos::Escritura);
    if (!hecho) {
        QString proceso;
        GrabaError(sql, proceso, nativo, descripcion);
    }
    return hecho;
}
