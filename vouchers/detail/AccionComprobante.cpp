// The audit row of an action on a stored voucher.
#include "components/AccesoDatos.h"
#include "components/Terminal.h"
#include "components/Utilidades.h"
#include "framework/ConstructorSql.h"
#include "framework/EjecutorSql.h"
#include "framework/Formatos.h"
#include "framework/ModGlobal.h"
#include "platform/Vb.h"
#include "vouchers/numbering/ClsCmnCptes.h"

#include <optional>

namespace {

const QString kProcedimiento = QStringLiteral("ActualizaBuchon");
const QString kTabla = QStringLiteral("V_MV_CPTEACCIONES");

// The complement: a whole number, nothing else.
std::optional<qlonglong> Complemento(const QString& texto) {
    bool ok = false;
    const qlonglong v = vb::Trim(texto).toLongLong(&ok);
    return ok ? std::optional<qlonglong>(v) : std::nullopt;
}

// The entry number: an empty text is 0; otherwise a number ("." or "," as decimal point), nothing else.
std::optional<Moneda> Asiento(const QString& texto) {
    if (vb::Trim(texto).isEmpty()) return Moneda();
    return Moneda::LeerTexto(texto);
}

}  // namespace

bool ClsCmnCptes::ActualizaBuchon(const QString& tc, const QString& SucNroLetra, const QString& IdComplemento,
                                  bool lEsAlta, bool lEsModificacion, bool GeneraSentencia, QString& SentenciaSQL,
                                  const QString& NroAsiento) {
    const std::optional<qlonglong> complemento = Complemento(IdComplemento);
    const std::optional<Moneda> asiento = Asiento(NroAsiento);
    if (!complemento || !asiento) {
        const ErrorVB error(ErrNum::TipoNoCoincide,
                            !complemento ? QStringLiteral("El complemento del comprobante no es un número entero: %1").arg(IdComplemento)
                                         : QStringLiteral("El número de asiento no es un número: %1").arg(NroAsiento),
                            0, kProcedimiento);
        EjecutarPasosCpte(kProcedimiento, {{[&] { throw error; }}}, ModoPasos::Escritura);
        return false;
    }
    const QString accion = lEsAlta ? QStringLiteral("A") : (lEsModificacion ? QStringLiteral("M") : QStringLiteral("B"));
    const QVariantList valores = {gUtil().AlinearCodigo(vb::Trim(tc), 4),
                                  SucNroLetra,
                                  *complemento,
                                  accion,
                                  FechaHoraRegistro(),
                                  gUsuario,
                                  gTerminal().NombreEquipo(),
                                  NombreEjecutable(),
                                  asiento->ToString()};
    static const char* const kColumnas[] = {"TC",      "IdComprobante", "IdComplemento", "Tipo_accion",  "FECHAHORA",
                                            "Usuario", "PC",            "SYSTEMUSER",    "NUMEROASIENTO"};
    // A field list of its own: a caller filling the shared one for its own statement keeps it.
    std::vector<CampoValor> lista;
    for (int i = 0; i < 9; ++i) {
        CampoValor c;
        c.Campo = QString::fromLatin1(kColumnas[i]);
        if (!GeneraSentencia)
            c.Valor = QStringLiteral("?");
        else if (i == 2)
            c.Valor = AccesoDatos::ValorSql(*complemento, MarcaSql::Numero);
        else if (i == 8)
            c.Valor = AccesoDatos::ValorSql(valores[i], MarcaSql::Numero);
        else
            c.Valor = AccesoDatos::ValorSql(valores[i], MarcaSql::Texto);
        lista.push_back(c);
    }
    QString sql = QStringLiteral(" INSERT INTO ") + kTabla + u' ';
    ArmaSentenciaInsert(sql, lista, true);
    if (GeneraSentencia) {
        SentenciaSQL = sql;
        return true;
    }
    QVariantList parametros = valores;
    parametros[8] = asiento->ToDouble();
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
