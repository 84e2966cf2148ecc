// Payment accounts, banks and cheques: what kind of payment an account stands for, the payment accounts as
// a help text, the bank of a bank account and the account of a bank (checkbooks first, then the chart of
// accounts' rule), and the checks of a cheque number against the checkbooks, the issued cheques and the
// portfolio. Every value reaches SQL bound; every "first" or "last" row comes from an ordered query.
#include "vouchers/payments/ast_MediosPago.h"

#include "core/AccesoDatos.h"
#include "core/Recordset.h"
#include "components/Utilidades.h"
#include "framework/Configuracion.h"
#include "framework/ExisteRegistro.h"
#include "core/Prompt.h"
#include "core/Vb.h"

#include <algorithm>
#include <cmath>

// Chart-of-accounts levels shared by this file: LeeDigitosPlanCuentas fills the digits of each
// level, and LeePosicionesPlanCuentas fills where each level ends. DigitosNivelBanco calls both
// before reading, so it always sees the current configuration.
NivelesPlanCuentas gNivelesPlanCuentas;

namespace {

const QString kCRLF = QStringLiteral("\r\n");
const QString kTituloAtencion = QStringLiteral("Atención!");

// LeerCuenta reads these columns, and Campo and MedioEs read them back by these names. A column
// left out here cannot be read from the row.
const QString kCamposCuenta =
    QStringLiteral("SELECT Codigo, CodigoOpcional, Descripcion, MedioDePago, TipoVista FROM MA_CUENTAS");

// The first account (by Codigo) whose key column equals the trimmed value.
bool LeerCuenta(bool porCodigoOpcional, const QString& valor, Recordset& rs) {
    // The key column is chosen by the flag and the value is bound trimmed. When several accounts
    // share a short code, ORDER BY Codigo makes the one read the same each time.
    gDatos().ObtenerRecordset(kCamposCuenta + (porCodigoOpcional ? QStringLiteral(" WHERE CodigoOpcional = ?")
                                                                 : QStringLiteral(" WHERE Codigo = ?")) +
                                  QStringLiteral(" ORDER BY Codigo"),
                              {vb::Trim(valor)}, rs);
    return rs.HayFila();
}

// The trimmed text of a column of the current row.
QString Campo(const Recordset& rs, const QString& nombre) { return vb::Trim(gUtil().ValorCampo(rs.Valor(nombre))); }

// True when the account's MedioDePago matches any listed code by vb::IgualTexto. An empty list
// gives false.
bool MedioEs(const Recordset& rs, std::initializer_list<const char*> medios) {
    const QString medio = Campo(rs, QStringLiteral("MedioDePago"));
    return std::any_of(medios.begin(), medios.end(),
                       [&](const char* m) { return vb::IgualTexto(medio, QString::fromLatin1(m)); });
}

// The leading number of a text as a whole number within +-1e15, read from its digits: a number of any
// size is no infinite or overflowing double here.
double EnteroAcotado(const QString& texto) {
    // enteros is the digit count plus the exponent. When it is 16 or less the value goes through a
    // double, and when it is above 16 the result saturates without any conversion.
    const vb::NumeroDecimal n = vb::NumeroInicial(texto);
    const long long enteros = static_cast<long long>(n.digitos.size()) + n.exponente;
    // Zero and negative counts give 0 before any double is built.
    if (n.EsCero() || enteros < 0)
        return 0;
    if (enteros > 16)
        return n.negativo ? -1e15 : 1e15;
    return std::clamp(vb::RedondearPar(n.ADouble()), -1e15, 1e15);
}

// A configured level width. The value is truncated toward zero, and zero, negatives and
// non-numbers (NaN fails n > 0) give 0. A width above 999 gives 999, so "2000" gives 999 and "-3"
// gives 0.
qint16 Digitos(const QString& clave) {
    double n = std::trunc(EnteroAcotado(vb::Trim(Cfg(clave))));
    if (!(n > 0)) return 0;
    return static_cast<qint16>(std::min(n, 999.0));
}

// Digits of the level that follows the one whose end the title's length (blanks included) reaches.
// nullopt when no level ends there: the chart and the title disagree, and that is told.
std::optional<int> DigitosNivelBanco(const QString& titulo) {
    LeeDigitosPlanCuentas();
    LeePosicionesPlanCuentas();
    const NivelesPlanCuentas& n = gNivelesPlanCuentas;
    const int largo = static_cast<int>(titulo.size());
    const std::pair<int, int> niveles[] = {{n.FinCapitulo, n.SubCapitulo}, {n.FinSubCapitulo, n.Rubro},
                                           {n.FinRubro, n.SubRubro},       {n.FinSubRubro, n.Cuenta},
                                           {n.FinCuenta, n.SubCuenta}};
    // The first match wins. A level of zero digits repeats the previous end, so the earlier pair
    // is the one used.
    for (auto [fin, digitos] : niveles)
        if (largo == fin) return digitos;
    ServicioMensajes::MsgBox(QStringLiteral("Incoherencia en la configuracion del Total de Digitos del Plan de "
                                            "Cuentas!, detectado al intentar asignar la cuenta Banco"),
                             vb::vbCritical, QStringLiteral("Atención"));
    return std::nullopt;
}

// The checkbooks that name the account (as passed, untrimmed) as their bank or deferred account.
void ChequerasDeCuenta(const QString& cuenta, Recordset& rs) {
    // The same account is bound twice, once for each column. ORDER BY ID makes the first checkbook
    // read a fixed one.
    gDatos().ObtenerRecordset(QStringLiteral("SELECT IdBanco, CuentaBanco, CuentaBancoDiferido FROM V_TA_CTRL_CHEQUERAS "
                                             " with(nolock)  WHERE CuentaBanco = ? OR CuentaBancoDiferido = ? ORDER BY ID"),
                              {cuenta, cuenta}, rs);
}

}  // namespace

void LeeDigitosPlanCuentas() {
    NivelesPlanCuentas& n = gNivelesPlanCuentas;
    n.Capitulo = Digitos(QStringLiteral("Digitos_Capitulo"));
    n.SubCapitulo = Digitos(QStringLiteral("Digitos_SubCapitulo"));
    n.Rubro = Digitos(QStringLiteral("Digitos_Rubro"));
    n.SubRubro = Digitos(QStringLiteral("Digitos_SubRubro"));
    n.Cuenta = Digitos(QStringLiteral("Digitos_Cuenta"));
    n.SubCuenta = Digitos(QStringLiteral("Digitos_SubCuenta"));
    // Each width is at most 999, so the sum of six is at most 5994 and fits in qint16.
    n.TotalDigitos = static_cast<qint16>(n.Capitulo + n.SubCapitulo + n.Rubro + n.SubRubro + n.Cuenta + n.SubCuenta);
}

void LeePosicionesPlanCuentas() {
    NivelesPlanCuentas& n = gNivelesPlanCuentas;
    n.FinCapitulo = Digitos(QStringLiteral("DIGITOS_CAPITULO"));
    // Each end is the previous end plus this level's width, so the ends never decrease.
    n.FinSubCapitulo = static_cast<qint16>(n.FinCapitulo + Digitos(QStringLiteral("DIGITOS_SUBCAPITULO")));
    n.FinRubro = static_cast<qint16>(n.FinSubCapitulo + Digitos(QStringLiteral("DIGITOS_RUBRO")));
    n.FinSubRubro = static_cast<qint16>(n.FinRubro + Digitos(QStringLiteral("DIGITOS_SUBRUBRO")));
    n.FinCuenta = static_cast<qint16>(n.FinSubRubro + Digitos(QStringLiteral("DIGITOS_CUENTA")));
    n.FinSubCuenta = static_cast<qint16>(n.FinCuenta + Digitos(QStringLiteral("DIGITOS_SUBCUENTA")));
    n.LargoTotal = n.FinSubCuenta;
}

// ---------------------------------------------------------------------------------------------------
// Account checks

bool ValidaCuentaEfectivo(const QString& codigoOpcional, QString& descripcion, const QString& codigo) {
    // Cleared first, so every false return that comes before the read leaves no stale description.
    descripcion.clear();
    Recordset rs;
    // A full code takes precedence, and the short code is used only when the full code is blank.
    if (!vb::Trim(codigo).isEmpty()) {
        if (!LeerCuenta(false, codigo, rs)) return false;
    } else {
        QString corto = vb::Trim(codigoOpcional);
        if (corto.isEmpty()) return false;
        bool porOpcional = true;
        // ExisteCuenta fills rs for the short code. Its false return ends the check with an empty
        // description.
        if (!ExisteCuenta(corto, rs, true, porOpcional)) return false;
    }
    descripcion = Campo(rs, QStringLiteral("Descripcion"));
    // The description is filled even when the payment kind does not match. A caller can therefore
    // get false together with the account's name.
    return MedioEs(rs, {"EF", "RI", "RG", "RB"});
}

namespace {
// The account by one of its codes when that code is given, else by the other: the short code first when
// `opcionalPrimero`.
bool LeerPorCodigos(bool opcionalPrimero, const QString& codigoOpcional, const QString& codigo, Recordset& rs) {
    // With opcionalPrimero, the short code is used when given, else the full code. Without it, the
    // full code is used when given, else the short code. If the chosen code is blank, the result
    // is false and no query runs.
    const bool porOpcional = opcionalPrimero ? !vb::Trim(codigoOpcional).isEmpty() : vb::Trim(codigo).isEmpty();
    const QString& dado = porOpcional ? codigoOpcional : codigo;
    return !vb::Trim(dado).isEmpty() && LeerCuenta(porOpcional, dado, rs);
}
}  // namespace

bool ValidaCuentaBanco(const QString& codigoOpcional, QString& codigo, const QString&, QString& descripcion) {
    Recordset rs;
    if (!LeerPorCodigos(true, codigoOpcional, codigo, rs)) return false;
    descripcion = Campo(rs, QStringLiteral("Descripcion"));
    // The caller's code is replaced by the stored, trimmed Codigo whenever the account is found,
    // also when the check then fails.
    codigo = Campo(rs, QStringLiteral("Codigo"));
    // Only an account whose TipoVista is BC and whose payment kind is CH passes as a bank.
    return vb::IgualTexto(Campo(rs, QStringLiteral("TipoVista")), QStringLiteral("BC")) && MedioEs(rs, {"CH"});
}

namespace {
bool ValidaCuentaDeMedio(const QString& codigoOpcional, QString& descripcion, const QString& codigo, const char* medio) {
    Recordset rs;
    if (!LeerPorCodigos(false, codigoOpcional, codigo, rs)) return false;
    descripcion = Campo(rs, QStringLiteral("Descripcion"));
    return MedioEs(rs, {medio});
}
}  // namespace

bool ValidaCuentaCheque(const QString& codigoOpcional, QString& descripcion, const QString& codigo) {
    return ValidaCuentaDeMedio(codigoOpcional, descripcion, codigo, "CH");
}

bool ValidaCuentaTarjeta(const QString& codigoOpcional, QString& descripcion, const QString& codigo) {
    return ValidaCuentaDeMedio(codigoOpcional, descripcion, codigo, "TJ");
}

// Accounts without a short code are skipped. Each account kept adds "short: description" plus CRLF
// to lineas, " , short" to the result and " , code" to codigos. All three are in the same order,
// so the lists stay aligned, and both code lists begin with " , ".
QString ListaCuentasMedioDePago(QString& lineas, QString& codigos) {
    lineas.clear();
    codigos.clear();
    QString resultado;
    Recordset rs;
    gDatos().ObtenerRecordset(QStringLiteral("SELECT Codigo, CodigoOpcional, Descripcion FROM ma_cuentas WHERE "
                                             "MedioDePago IS NOT NULL AND MedioDePago <> '' ORDER BY CodigoOpcional, Codigo"),
                              rs);
    auto& u = gUtil();
    for (; rs.HayFila(); rs.MoveNext()) {
        const QString corto = u.ValorCampo(rs.Valor(QStringLiteral("CodigoOpcional")));
        if (vb::Trim(corto).isEmpty()) continue;
        lineas += corto + QStringLiteral(": ") + u.ValorCampo(rs.Valor(QStringLiteral("Descripcion"))) + kCRLF;
        resultado += QStringLiteral(" , ") + corto;
        codigos += QStringLiteral(" , ") + u.ValorCampo(rs.Valor(QStringLiteral("Codigo")));
    }
    // The recordset is closed before returning.
    rs.Cerrar();
    return resultado;
}

// ---------------------------------------------------------------------------------------------------
// Banks and their accounts

QString BancoDeCuenta(const QString& cuenta, const QString&, bool) {
    // The width of the bank level that follows the configured bank title.
    const std::optional<int> digitos = DigitosNivelBanco(Cfg(QStringLiteral("TituloBancos")));
    const QString recortada = vb::Trim(cuenta);
    // An account shorter than the bank level cannot hold a bank code, so it comes back exactly as
    // passed, blanks included.
    if (digitos && recortada.size() < *digitos) return cuenta;
    Recordset rs;
    ChequerasDeCuenta(cuenta, rs);
    // A checkbook naming the account decides the bank, whatever the chart says.
    if (rs.HayFila()) return gUtil().ValorCampo(rs.Valor(QStringLiteral("IdBanco")));
    if (!digitos) return QString();
    // No checkbook names the account: the bank the chart gives, when there is such a bank. The account
    // text itself is never a bank code.
    QString candidato = vb::Right(recortada, *digitos);
    while (candidato.startsWith(u'0')) candidato.remove(0, 1);
    // All zeros or nothing left give no bank.
    if (candidato.isEmpty()) return QString();
    Recordset banco;
    // Three spellings of the candidate are tried. For example, with a width of 3 and account
    // "110007" the candidate is "7". The query then tries "7", its AlinearCodigo form at 4, and
    // "0007".
    gDatos().ObtenerRecordset(QStringLiteral("SELECT IDBANCO FROM V_TA_BANCOS WHERE IDBANCO = ? OR IDBANCO = ? "
                                             "OR IDBANCO = ? ORDER BY IDBANCO"),
                              {candidato, gUtil().AlinearCodigo(candidato, 4),
                               vb::Right(QStringLiteral("0000") + candidato, std::max<qsizetype>(4, candidato.size()))},
                              banco);
    // The lowest matching IDBANCO, trimmed.
    return banco.HayFila() ? vb::Trim(gUtil().ValorCampo(banco.Valor(QStringLiteral("IDBANCO")))) : QString();
}

QString CuentasDeBanco(const QString& banco, bool diferido, bool cuentaDada) {
    QString titulo = Cfg(QStringLiteral("TituloBancos"));
    Recordset rs;
    // A given account, or a text longer than the bank title, is treated as an account. It is
    // returned only when a checkbook names it as a bank or deferred account.
    if (cuentaDada || vb::Trim(banco).size() > vb::Trim(titulo).size()) {
        ChequerasDeCuenta(banco, rs);
        return rs.HayFila() ? banco : QString();
    }
    // The deferred title replaces the normal one only for the chart route below. The length test
    // above always uses TituloBancos.
    if (diferido) titulo = Cfg(QStringLiteral("TITULOBANCOSDIFERIDO"));
    const std::optional<int> digitos = DigitosNivelBanco(titulo);
    gDatos().ObtenerRecordset(QStringLiteral("SELECT CuentaBanco, CuentaBancoDiferido FROM V_TA_CTRL_CHEQUERAS "
                                             " with(nolock)  WHERE IdBanco = ? ORDER BY ID"),
                              {gUtil().AlinearCodigo(banco, 4)}, rs);
    // The first checkbook of the bank, taking its deferred or its normal account.
    if (rs.HayFila())
        return gUtil().ValorCampo(rs.Valor(diferido ? QStringLiteral("CuentaBancoDiferido") : QStringLiteral("CuentaBanco")));
    // A title the chart does not know gives no account: the bare title would pass for a bank.
    if (!digitos) return QString();
    const int n = *digitos;
    QString parte;
    // The bank is padded to the level width on this path. For example, with n = 3, "7" gives "007"
    // and the account is the title plus "007". The other path reads the bank as a rounded number,
    // so "-5" gives "-005".
    if (gUtil().PruebaCodigo(banco)) {
        parte = vb::Right(QString(n, u'0') + vb::Trim(banco), n);
    } else {
        const qlonglong entero = static_cast<qlonglong>(EnteroAcotado(vb::Trim(banco)));
        parte = QString::number(std::llabs(entero)).rightJustified(n, u'0');
        if (entero < 0) parte.prepend(u'-');
    }
    return titulo + parte;
}

// ---------------------------------------------------------------------------------------------------
// Cheques

bool ValidaChequera(const QString& banco, const QString& serie, double numero, bool mostrarRango) {
    auto& u = gUtil();
    const QString idBanco = u.AlinearCodigo(vb::Trim(banco), 4);
    Recordset rs;
    gDatos().ObtenerRecordset(QStringLiteral("SELECT Numero_Desde, Numero_Hasta FROM V_TA_CTRL_CHEQUERAS  with(nolock) "
                                             " WHERE IDBANCO = ? AND SERIE = ? ORDER BY Numero_Desde, ID"),
                              {idBanco, vb::Trim(serie)}, rs);
    // Checkbooks of this bank and series, lowest range start first. Rows with a null bound are
    // skipped, and both bounds are inclusive.
    if (rs.HayFila()) {
        QString desde, hasta;
        for (; rs.HayFila(); rs.MoveNext()) {
            const QVariant d = rs.Valor(QStringLiteral("Numero_Desde")), h = rs.Valor(QStringLiteral("Numero_Hasta"));
            desde = u.ValorCampo(d);
            hasta = u.ValorCampo(h);
            if (!d.isNull() && !h.isNull() && u.TextoADoble(desde) <= numero && numero <= u.TextoADoble(hasta))
                return true;
        }
        // desde and hasta hold the last row read, so the message shows only the last range.
        if (mostrarRango)
            ServicioMensajes::MsgBox(QStringLiteral("Rangos Habilitados: ") + kCRLF + QStringLiteral("Serie: ") + serie +
                                         QStringLiteral(" Desde: ") + desde + QStringLiteral(" Hasta: ") + hasta,
                                     vb::vbInformation, kTituloAtencion);
        return false;
    }
    // No checkbook for the series: every checkbook of the bank is listed, whether or not
    // mostrarRango is set, and the number is refused.
    gDatos().ObtenerRecordset(QStringLiteral("SELECT Serie, Numero_Desde, Numero_Hasta FROM V_TA_CTRL_CHEQUERAS  with(nolock) "
                                             " WHERE IDBANCO = ? ORDER BY Serie, Numero_Desde, ID"),
                              {idBanco}, rs);
    if (!rs.HayFila()) {
        ServicioMensajes::MsgBox(QStringLiteral("No hay Chequeras Habilitadas "), vb::vbInformation, kTituloAtencion);
        return false;
    }
    QString lista;
    // Each line is prepended, so the list shows the query's order reversed, with the highest
    // series first.
    for (; rs.HayFila(); rs.MoveNext())
        lista = QStringLiteral("Serie: ") + u.ValorCampo(rs.Valor(QStringLiteral("Serie"))) + QStringLiteral(" Desde: ") +
                u.ValorCampo(rs.Valor(QStringLiteral("Numero_Desde"))) + QStringLiteral(" Hasta: ") +
                u.ValorCampo(rs.Valor(QStringLiteral("Numero_Hasta"))) + kCRLF + lista;
    ServicioMensajes::MsgBox(QStringLiteral("Chequeras Habilitadas:") + kCRLF + lista, vb::vbInformation, kTituloAtencion);
    return false;
}

// Only ASCII digits are accepted, and anything else gives an empty text. Leading zeros go but one
// digit stays, so "00120" gives "120", "000" gives "0" and "12a" gives "".
QString NumeroChequeNormal(const QString& numero) {
    const QString t = vb::Trim(numero);
    if (t.isEmpty()) return QString();
    for (QChar c : t)
        if (c < u'0' || c > u'9') return QString();
    qsizetype i = 0;
    while (i + 1 < t.size() && t[i] == u'0') ++i;
    return t.mid(i);
}

bool ExisteChequeFirmado(const QString& cuentaBanco, const QString& nroComprobante) {
    // Series and number apart: the first "-" divides them (no "-": all number).
    const auto partes = [](const QString& nro, QString& serie, QString& numero) {
        const qsizetype guion = nro.indexOf(u'-');
        serie = guion < 0 ? QString() : vb::Trim(nro.left(guion));
        numero = vb::Trim(guion < 0 ? nro : nro.mid(guion + 1));
    };
    QString serie, numero;
    partes(vb::Trim(nroComprobante), serie, numero);
    const QString normal = NumeroChequeNormal(numero);
    // The rows whose text ends with the number's digits, whatever zeros stand before them; each compared
    // here in full.
    Recordset rs;
    // LIKE with a leading % finds rows ending in the digits. A stored "B-112" matches "%12", which
    // is why the series and the full number are checked again below.
    gDatos().ObtenerRecordset(QStringLiteral("SELECT NroComprobanteBancario FROM V_ChequesFirmados  with(nolock)  WHERE "
                                             "CUENTA = ? AND RTRIM(NroComprobanteBancario) LIKE ?"),
                              {vb::Trim(cuentaBanco), QStringLiteral("%") + (normal.isEmpty() ? numero : normal)}, rs);
    for (; rs.HayFila(); rs.MoveNext()) {
        QString s, n;
        partes(gUtil().ValorCampo(rs.Valor(QStringLiteral("NroComprobanteBancario"))), s, n);
        // The series must match by vb::IgualTexto, and an empty series matches only an empty one.
        if (!vb::IgualTexto(s, serie)) continue;
        const QString nn = NumeroChequeNormal(n);
        // When either side is not all digits the texts are compared. Otherwise the normalized
        // numbers are compared, so "A-0012" finds a stored "A-12".
        if (normal.isEmpty() || nn.isEmpty() ? vb::IgualTexto(n, numero) : nn == normal) return true;
    }
    return false;
}

// The bank is aligned to four places and the number is trimmed and matched exactly. rs is left on
// the row with the earliest Vencimiento for the caller to read.
bool ExisteChequeEnCartera(const QString& banco, const QString& nroComprobante, Recordset& rs) {
    gDatos().ObtenerRecordset(QStringLiteral("SELECT * FROM V_ChequesEnCartera WHERE IdBanco = ? AND "
                                             "NroComprobanteBancario = ? ORDER BY Vencimiento, ID"),
                              {gUtil().AlinearCodigo(banco, 4), vb::Trim(nroComprobante)}, rs);
    return rs.HayFila();
}
