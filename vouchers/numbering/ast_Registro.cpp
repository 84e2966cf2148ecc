// Letter and range validation, recording a used number, and taking the next free number for a run.
#include "vouchers/numbering/ast.h"

#include "core/AccesoDatos.h"
#include "core/Recordset.h"
#include "core/TitularReserva.h"
#include "components/Utilidades.h"
#include "framework/Formatos.h"
#include "framework/Varios.h"
#include "core/Prompt.h"
#include "core/Vb.h"
#include "vouchers/numbering/ClsCmnCptes.h"
#include "vouchers/numbering/Stock.h"
#include "vouchers/numbering/Talonarios.h"
#include "vouchers/numbering/TipoComprobante.h"

#include <QDate>
#include <QDateTime>
#include <QHash>

#include <optional>
#include <vector>

using namespace talonarios;

namespace {

// kCR separates lines of an operator message; kCRLF separates statements appended to a batch.
const QString kCR = QStringLiteral("\r");
const QString kCRLF = QStringLiteral("\r\n");

// Valida passes. LetraInvalida and Invalida stop a recording. SinTalonario fails
// ValidaLetraYRango, but ActualizaNumeroComprobante goes on to look for the booklet in
// TA_Comprobantes.
enum class Validacion { Valida, LetraInvalida, SinTalonario, Invalida };

void Abrir(const QString& sql, Recordset& rs) { gDatos().ObtenerRecordset(sql, rs, 0, 1); }

// A date text as the program writes it (ISO, or day/month/year); an invalid date when it is neither.
QDate LeerFecha(const QString& texto) {
    const QString t = vb::Trim(texto);
    for (const char* f : {"yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "dd/MM/yyyy", "d/M/yyyy"}) {
        const QDateTime d = QDateTime::fromString(t, QLatin1String(f));
        if (d.isValid()) return d.date();
    }
    // Qt reads a two-digit year into the 1900s, so the date is moved forward one century.
    const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yy"));
    return d.isValid() ? d.addYears(100) : QDate();
}

Validacion Validar(const QString& tc, const QString& sucursal, const QString& numero, QString& letra, QString& mensaje,
                   const QString& fecha) {
    const qint64 valor = Numero(numero);
    // A number of 0 or less (also unreadable text, if Numero gives 0 for it) is invalid from the
    // start.
    bool valido = valor > 0;
    // A non-empty letter outside the set is refused before any booklet is read; an empty one
    // becomes "X" on the caller's side too.
    if (!vb::Trim(letra).isEmpty() && !LetraValida(letra)) {
        mensaje = QStringLiteral(" La letra Informada no es Valida, la misma debe ser ") + kLetras;
        return Validacion::LetraInvalida;
    }
    if (vb::Trim(letra).isEmpty()) letra = QStringLiteral("X");
    const QString L = vb::Trim(letra).toUpper();

    const QString externo = gUtil().ValorCampo(gDatos().BuscarValor(QStringLiteral("V_TA_CPTE"), NormalizarTipoCpte(tc),
                                                                     QStringLiteral("EXTERNO"), QStringLiteral("CODIGO")));
    // A type whose EXTERNO value is true accepts any number and leaves gTalonario untouched.
    if (!externo.isEmpty() && ValorLogico(externo, true)) {
        mensaje.clear();
        return Validacion::Valida;
    }

    const QString tipo = TipoCpteSql(tc);
    const QString colSuc = ColumnaLetra(L, QStringLiteral("_SUC_DEFAULT"));
    const QString colDesde = ColumnaLetra(L, QStringLiteral("_NRO_DESDE"));
    const QString colHasta = ColumnaLetra(L, QStringLiteral("_NRO_HASTA"));
    Recordset rs;
    // The booklets whose letter's default branch equals the branch as a number, so "5" and "0005"
    // match the same booklets.
    Abrir(QStringLiteral("SELECT * FROM V_TA_CPTE with(nolock) WHERE CODIGO = ") + tipo + QStringLiteral(" AND ") + colSuc +
              QStringLiteral(" = ") + AccesoDatos::ValorSql(vb::CStr(gUtil().TextoAImporte(sucursal).ToDouble()), MarcaSql::Numero),
          rs);
    bool paradaExterna = false;
    // The scan stops at the first external or free booklet (renumbering allowed with a 0..0
    // range). Until then, every booklet whose range holds the number overwrites gTalonario, so the
    // last one that holds it wins. When none holds it, gTalonario keeps its earlier value and the
    // checks below use that booklet.
    for (; !rs.Eof(); rs.MoveNext()) {
        const QVariant ext = Campo(rs, QStringLiteral("Externo"));
        const bool esExterno = !ext.isNull() && ValorLogico(gUtil().ValorCampo(ext), true);
        const bool libre = ValorLogico(gUtil().ValorCampo(Campo(rs, QStringLiteral("Modificanumeracion"))), true) &&
                           Numero(Campo(rs, colDesde)) == 0 && Numero(Campo(rs, colHasta)) == 0;
        if (esExterno || libre) {
            paradaExterna = esExterno;
            break;
        }
        if (valor >= Numero(Campo(rs, colDesde)) && valor <= Numero(Campo(rs, colHasta)))
            gTalonario = static_cast<int>(Numero(Campo(rs, QStringLiteral("TALONARIO"))));
    }

    Abrir(QStringLiteral("SELECT * FROM V_TA_CPTE with(nolock) WHERE CODIGO = ") + tipo +
              QStringLiteral(" AND TALONARIO = ") + QString::number(gTalonario),
          rs);
    // No booklet under gTalonario for this type: the caller is told to configure numbering.
    if (!rs.HayFila()) {
        mensaje = QStringLiteral("Debe configurar la numeracióN de Comprobantes");
        return Validacion::SinTalonario;
    }
    const QVariant desde = Campo(rs, colDesde), hasta = Campo(rs, colHasta);
    // A stop at an external booklet, or a free booklet under gTalonario, accepts the number with
    // no range or expiry check.
    if (paradaExterna ||
        (ValorLogico(gUtil().ValorCampo(Campo(rs, QStringLiteral("Modificanumeracion"))), true) && Numero(desde) == 0 &&
         Numero(hasta) == 0)) {
        mensaje.clear();
        return Validacion::Valida;
    }
    const QString vence = vb::Trim(gUtil().ValorCampo(Campo(rs, ColumnaVence(L))));
    // Expiry is checked only when both dates read as dates; an unreadable one skips the check.
    // Expiry replaces the message rather than appending to it.
    if (!vb::Trim(fecha).isEmpty() && !vence.isEmpty()) {
        const QDate dVence = LeerFecha(vence), dFecha = LeerFecha(fecha);
        if (dVence.isValid() && dFecha.isValid() && dVence < dFecha) {
            mensaje = QStringLiteral("El rango de numeracion del comprobante ") + tc + QStringLiteral(" Control nro: ") +
                      QString::number(gTalonario) +
                      QStringLiteral(" se encuenta vencida...! Debe dar de alta un nuevo talonario para el comprobante ") + tc;
            valido = false;
        }
    }
    const auto fuera = [&](const char* parametro, const QVariant& limite) {
        mensaje += kCR + QStringLiteral("El Número de comprobante (") + QString::number(valor) +
                   QStringLiteral(") no respeta el parametro ") + QLatin1String(parametro) +
                   QStringLiteral(" del comprobante (") + gUtil().ValorCampo(limite) +
                   QStringLiteral(") , Nro de Control: ") + QString::number(gTalonario);
        valido = false;
    };
    // Range checks run only while the number is still valid, so at most one is reported. Example:
    // range 1..500 and number 501 reports NRO HASTA.
    if (valido && valor < Numero(desde)) fuera("NRO DESDE", desde);
    if (valido && valor > Numero(hasta)) fuera("NRO HASTA", hasta);
    // The closing advice is always appended and then dropped when valid. A number of 0 therefore
    // fails with that advice after whatever the message held before.
    mensaje += kCR + kCR + QStringLiteral("Verifique los datos desde la TABLA DE COMPROBANTES y vuelta a Intentarlo");
    if (valido) mensaje.clear();
    return valido ? Validacion::Valida : Validacion::Invalida;
}

void Avisar(const QString& texto) {
    ServicioMensajes::MsgBox(texto, vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Aviso al Operador"));
}

// Where the booklet's counter stood before this run took a number (by numbering type and 13-character
// number): giving the number back puts it there again, so a number nobody used leaves the counter as it was.
QHash<QString, QVariant>& ContadoresAntes() {
    // Function-local static: one map for the process, filled by ReservarNumeroPropuesto and
    // emptied entry by entry by DevolverNumeroReservado. Entries of numbers never given back stay.
    static QHash<QString, QVariant> c;
    return c;
}
QString ClaveContador(const QString& tcNumeracion, const QString& sucNroLetra) {
    // Type and number are upper-cased, so "  fc" with "000100000042a" and "FC" with
    // "000100000042A" share the key "FC|000100000042A".
    return vb::Trim(tcNumeracion).toUpper() + QLatin1Char('|') + sucNroLetra.toUpper();
}

// The counter of letter `letra` of the booklet the recording of a number chose (gTalonario), in V_TA_CPTE
// when it has the type, else in TA_Comprobantes under `sistema`. Null when it is null or there is none.
QVariant ContadorDelTalonario(const QString& tcNumeracion, const QString& sistema, const QString& letra) {
    const QString columna = ColumnaLetra(letra, QStringLiteral("_ULTIMO_NRO"));
    // A letter with no counter column has no counter: null.
    if (columna.isEmpty()) return {};
    const QString tipo = TipoCpteSql(tcNumeracion);
    Recordset rs;
    // The table is chosen as ActualizaNumeroComprobante and Devolver choose it: V_TA_CPTE when the
    // type has any row there, else TA_Comprobantes, filtered on SISTEMA even when `sistema` is
    // empty.
    Abrir(QStringLiteral("SELECT CODIGO FROM V_TA_CPTE WHERE CODIGO = ") + tipo, rs);
    if (rs.HayFila())
        Abrir(QStringLiteral("SELECT ") + columna + QStringLiteral(" FROM V_TA_CPTE WHERE CODIGO = ") + tipo +
                  QStringLiteral(" AND TALONARIO = ") + QString::number(gTalonario),
              rs);
    else
        Abrir(QStringLiteral("SELECT ") + columna + QStringLiteral(" FROM TA_Comprobantes WHERE CODIGO = ") + tipo +
                  QStringLiteral(" AND SISTEMA = ") + Lit(vb::Trim(sistema)) + QStringLiteral(" AND TALONARIO = ") +
                  QString::number(gTalonario),
              rs);
    return rs.HayFila() ? rs.Valor(0) : QVariant();
}

}  // namespace

bool ValidaLetraYRango(const QString& tc, const QString& sucursal, const QString& numero, QString& letra,
                       QString& mensaje, const QString& fecha) {
    // Only Valida counts: a type with no booklet under gTalonario also fails here.
    return Validar(tc, sucursal, numero, letra, mensaje, fecha) == Validacion::Valida;
}

bool ActualizaNumeroComprobante(QString& tc, const QString& sistema, const QString& sucursal, const QString& numero,
                                QString& letra, bool comoTexto, QString& sentencias, bool forzarControl,
                                bool sinSentenciaContador) {
    const QString tipoPropio = tc;
    bool registrado = false;
    QString texto = sentencias;
    EjecutarPasosCpte(
        QStringLiteral("ActualizaNumeroComprobante"),
        {{[&] {
            texto = sentencias;
            registrado = false;
            const QString tn = TcNumeracion(tipoPropio);
            const qint64 nuevo = Numero(numero);
            // The booklet is the one that holds the number used (the counter's new value less one). A booklet
            // past its expiry takes no more numbers: the number is used today.
            QString mensaje;
            // The validated number is the used one, i.e. the new counter less one: "00000043"
            // validates 42 with today's date. This call also sets gTalonario, which every table
            // lookup below uses.
            const Validacion v = Validar(tn, sucursal, Formato(nuevo - 1, 8), letra, mensaje,
                                         QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
            if (v == Validacion::LetraInvalida || v == Validacion::Invalida) {
                Avisar(mensaje);
                return;
            }
            if (vb::Trim(letra).isEmpty()) letra = QStringLiteral("X");
            const QString L = vb::Trim(letra).toUpper();
            const QString colUltimo = ColumnaLetra(L, QStringLiteral("_ULTIMO_NRO"));
            const QString colSuc = ColumnaLetra(L, QStringLiteral("_SUC_DEFAULT"));
            const QString tipo = TipoCpteSql(tn);
            const QString nuevoSql = QString::number(nuevo);
            // Forward only, also when the statement runs later in the caller's batch.
            const QString soloAdelante = QStringLiteral(" AND (") + colUltimo + QStringLiteral(" IS NULL OR ") + colUltimo +
                                         QStringLiteral(" < ") + nuevoSql + QStringLiteral(")");

            const auto reserva = [&](const QString& sistemaTalonario) {
                // A reservation row is added only for a booklet of system "Contable", when forced,
                // or for the numbering type "OC".
                if (!vb::IgualTexto(vb::Trim(sistemaTalonario), QStringLiteral("Contable")) && !forzarControl &&
                    !vb::IgualTexto(vb::Trim(tn), QStringLiteral("OC")))
                    return;
                // The row holds the used number (new counter less one), the branch in 4 digits,
                // the upper-cased letter and this run's holder.
                const QString valores = tipo + QStringLiteral(",") + Lit(Formato(Numero(sucursal), 4)) + QStringLiteral(",") +
                                        Lit(Formato(nuevo - 1, 8)) + QStringLiteral(",") + Lit(L) + QStringLiteral(",") +
                                        Lit(TitularReserva());
                const QString clave = DondeReserva(tn, sucursal, nuevo - 1, L);
                // A number this run reserved for a stock posting whose statements have not run: its row is
                // written again only when it went meanwhile, and the batch still fails when another run holds it.
                Recordset propia;
                if (NumeroStockApartado(tn, Formato(Numero(sucursal), 4) + Formato(nuevo - 1, 8) + L))
                    Abrir(QStringLiteral("SELECT USUARIO FROM V_MV_CTROL_CPTE") + clave, propia);
                const QString titular = propia.HayFila() ? gUtil().ValorCampo(propia.Valor(0)) : QString();
                // Own row of a stock posting that is still pending: conditional insert. In every
                // other case it is a plain insert, which fails the caller's batch when the key is
                // already reserved; ReservarNumeroPropuesto relies on that failure.
                if (propia.HayFila() && titular::MismoTitular(titular, TitularReserva()))
                    texto += kCRLF + QStringLiteral(" INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA,USUARIO) SELECT ") +
                             valores + QStringLiteral(" WHERE NOT EXISTS (SELECT * FROM V_MV_CTROL_CPTE") + clave +
                             QStringLiteral(" AND USUARIO = ") + Lit(titular) + QStringLiteral(")") + kCRLF;
                else
                    texto += kCRLF + QStringLiteral(" INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA,USUARIO) VALUES (") +
                             valores + QStringLiteral(")") + kCRLF;
            };
            // A branch that is not the letter's default branch of the booklet records nothing, and says so.
            const auto mismaSucursal = [&](const Recordset& rs) {
                // Compared as numbers, so "5" and "0005" are the same branch.
                if (gUtil().TextoADoble(sucursal) == gUtil().TextoADoble(gUtil().ValorCampo(Campo(rs, colSuc))))
                    return true;
                Avisar(QStringLiteral("La sucursal ") + sucursal + QStringLiteral(" no es la del talonario ") +
                       QString::number(gTalonario) + QStringLiteral(" del comprobante ") + tn +
                       QStringLiteral(": no se registra el número."));
                return false;
            };
            const auto escribir = [&](const QString& sql) {
                // Each immediate write has a transaction of its own.
                TransaccionDatos t(gDatos());
                gDatos().Ejecutar(sql);
                t.Confirmar();
            };
            const QString momento = Lit(FormatoFechaHora());

            Recordset rs;
            Abrir(QStringLiteral("SELECT * FROM V_TA_CPTE with(nolock) WHERE CODIGO = ") + tipo +
                      QStringLiteral(" AND TALONARIO = ") + QString::number(gTalonario),
                  rs);
            // Booklet found in V_TA_CPTE: recording counts as done even when the counter does not
            // move.
            if (rs.HayFila()) {
                if (!mismaSucursal(rs)) return;
                const QVariant ultimo = Campo(rs, colUltimo);
                // Moves only when the counter is null or below the new value: counter 42 and new
                // value 43 advances; counter 43 does not.
                const bool avanza = ultimo.isNull() || Numero(ultimo) + 1 <= nuevo;
                const QString donde = QStringLiteral(" WHERE CODIGO = ") + tipo + QStringLiteral(" AND TALONARIO=") +
                                      QString::number(gTalonario);
                if (comoTexto) {
                    // `sinSentenciaContador` leaves out the counter update; the reservation row is
                    // still added, whether or not the counter advances.
                    if (avanza && !sinSentenciaContador)
                        texto += QStringLiteral(" UPDATE V_TA_CPTE SET ") + colUltimo + QStringLiteral(" = ") + nuevoSql +
                                 donde + soloAdelante;
                    // The reservation rule reads the booklet's own Sistema column, not the
                    // `sistema` argument.
                    reserva(gUtil().ValorCampo(Campo(rs, QStringLiteral("Sistema"))));
                } else if (avanza) {
                    escribir(QStringLiteral("UPDATE V_TA_CPTE SET ") + colUltimo + QStringLiteral(" = ") + nuevoSql +
                             QStringLiteral(", fechahora_modificacion = ") + momento + donde + soloAdelante);
                }
                registrado = true;
                return;
            }
            Abrir(QStringLiteral("SELECT * FROM TA_Comprobantes WHERE CODIGO = ") + tipo + QStringLiteral(" AND SISTEMA = ") +
                      Lit(vb::Trim(sistema)) + QStringLiteral(" AND TALONARIO = ") + QString::number(gTalonario),
                  rs);
            // Booklet found in TA_Comprobantes: the update is always written here, and only the
            // SQL guard keeps it from going backward.
            if (rs.HayFila()) {
                if (!mismaSucursal(rs)) return;
                const QString donde = QStringLiteral(" WHERE CODIGO = ") + tipo + QStringLiteral(" AND SISTEMA = ") +
                                      Lit(vb::Trim(sistema)) + QStringLiteral(" AND TALONARIO = ") +
                                      QString::number(gTalonario);
                if (comoTexto) {
                    texto += QStringLiteral(" UPDATE TA_Comprobantes SET ") + colUltimo + QStringLiteral(" = ") + nuevoSql +
                             donde + soloAdelante;
                    reserva(gUtil().ValorCampo(Campo(rs, QStringLiteral("SISTEMA"))));
                } else {
                    escribir(QStringLiteral("UPDATE TA_Comprobantes SET ") + colUltimo + QStringLiteral(" = ") + nuevoSql +
                             QStringLiteral(", fechahora_modificacion = ") + momento + donde + soloAdelante);
                }
                registrado = true;
                return;
            }
            Abrir(QStringLiteral("SELECT Externo FROM V_TA_CPTE with(nolock) WHERE CODIGO = ") + tipo +
                      QStringLiteral(" ORDER BY TALONARIO"),
                  rs);
            // The type has no booklet in either table: an error message, nothing recorded.
            if (!rs.HayFila()) {
                ServicioMensajes::MsgBox(
                    QStringLiteral("Error en grabación del Comprobante, no se ha encontrado el comprobante configurado"),
                    vb::vbOKOnly | vb::vbCritical, QStringLiteral("ATENCION"));
                return;
            }
            const QVariant ext = rs.Valor(0);
            // The first booklet by TALONARIO decides: external means numbers are not counted here,
            // with no statements and a true result.
            if (!ext.isNull() && ValorLogico(gUtil().ValorCampo(ext), true)) {
                registrado = true;   // an external booklet's numbers are not counted here
                return;
            }
            Avisar(QStringLiteral("Debe configurar la numeracióN de Comprobantes"));
        }}},
        ModoPasos::Escritura);
    tc = tipoPropio;
    // The caller's statements change only on success; on failure `sentencias` is as it was.
    if (registrado) sentencias = texto;
    return registrado;
}

bool ReservarNumeroPropuesto(const QString& tc, const QString& sistema, const PropuestaNumero& proponer,
                             QString& sucursal, QString& numero, QString& letra) {
    // Bounded retries: after 50 numbers found taken, the result is false with outputs untouched.
    constexpr int kIntentos = 50;
    qint64 ultimoIntentado = 0;
    for (int intento = 0; intento < kIntentos; ++intento) {
        QString tipo = tc, suc = sucursal, num = numero, let = letra;
        // Each attempt starts the proposer from the caller's original values.
        if (!proponer(suc, num, let)) return false;
        qint64 n = Numero(num);
        // Attempts always go up. If the proposer offers 42 again after 42 was found taken, 43 is
        // tried, then 44.
        if (n <= ultimoIntentado) n = ultimoIntentado + 1;
        if (n > kNumeroMaximo) {
            AvisarTalonariosUsados(TcNumeracion(tc));
            return false;
        }
        QString sentencias;
        // Builds this number's counter update to n+1 and its reservation row, forced even for
        // systems other than "Contable". This also chooses the booklet (gTalonario) that
        // ContadorDelTalonario reads below.
        if (!ActualizaNumeroComprobante(tipo, sistema, suc, Formato(n + 1, 8), let, true, sentencias, true))
            return false;
        try {
            TransaccionDatos t(gDatos());
            // Under the write lock a number reserved meanwhile is seen here, so the insert does not fail on it.
            Recordset rs;
            // Probed under the same numbering type and normalized key as the row the statements
            // insert.
            Abrir(QStringLiteral("SELECT USUARIO FROM V_MV_CTROL_CPTE") + DondeReserva(TcNumeracion(tc), suc, n, let), rs);
            if (rs.HayFila()) {
                t.Confirmar();   // nothing written; a caller's transaction around this one stays open
                ultimoIntentado = n;
                continue;
            }
            // The counter is read before the statements run. It is kept only after commit, as null
            // or as a number, so that giving the number back can restore it.
            const QVariant antes = ContadorDelTalonario(TcNumeracion(tc), sistema, let);
            gDatos().Ejecutar(sentencias);
            t.Confirmar();
            ContadoresAntes().insert(ClaveContador(TcNumeracion(tc), Formato(Numero(suc), 4) + Formato(n, 8) +
                                                                         vb::Trim(let).toUpper()),
                                     antes.isNull() ? QVariant() : QVariant(Numero(antes)));
        } catch (const ErrorVB& e) {
            // The connection's error list is cleared before the error is either retried or
            // reported.
            gDatos().Errores().Clear();
            if (e.NumeroNativo == 2627) {   // another run reserved it first
                ultimoIntentado = n;
                continue;
            }
            // Any other database error is reported under TomarNumeroComprobante's name and ends
            // the search.
            gDatos().ManejarError(e, QStringLiteral("TomarNumeroComprobante"));
            return false;
        }
        // Outputs change only on success, with the number in 8 digits.
        sucursal = suc;
        numero = Formato(n, 8);
        letra = let;
        return true;
    }
    return false;
}

namespace {
// Whether a voucher already holds the number: in a voucher table, under the numbering type or a type the
// configuration numbers with it (NUM_<type>). Its reservation row is then that voucher's record.
bool NumeroUsado(const QString& tcNumeracion, const QString& sucNroLetra) {
    const QString propio = vb::Trim(tcNumeracion);
    // The types searched are the numbering type plus each type whose NUM_<type> value names it.
    // Example: NUM_TKFC set to FC adds TKFC when FC is given.
    QStringList tipos{TipoCpteSql(propio)};
    {
        Recordset rs;
        Abrir(QStringLiteral("SELECT CLAVE, VALOR FROM TA_CONFIGURACION WHERE CLAVE LIKE 'NUM%'"), rs);
        for (; rs.HayFila(); rs.MoveNext()) {
            const QString clave = vb::Trim(gUtil().ValorCampo(rs.Valor(0)));
            if (clave.size() > 4 && clave.startsWith(QStringLiteral("NUM_"), Qt::CaseInsensitive) &&
                vb::IgualTexto(vb::Trim(gUtil().ValorCampo(rs.Valor(1))), propio))
                tipos << TipoCpteSql(clave.mid(4));
        }
    }
    const QString enTipos = QStringLiteral(" WHERE TC IN (") + tipos.join(QLatin1Char(',')) + QStringLiteral(") AND ");
    const QString id = Lit(sucNroLetra);
    // The first four tables key by the 13-character number. MV_ASIENTOS keys by parts: characters
    // 1-4 are the branch, 5-12 the number, 13 the letter. The first table with a row answers true.
    const QString consultas[] = {
        QStringLiteral("SELECT TC FROM V_MV_CPTE") + enTipos + QStringLiteral("IDCOMPROBANTE = ") + id,
        QStringLiteral("SELECT TC FROM C_MV_CPTE") + enTipos + QStringLiteral("IDCOMPROBANTE = ") + id,
        QStringLiteral("SELECT TC FROM V_MV_STOCK") + enTipos + QStringLiteral("IdComprobante = ") + id,
        QStringLiteral("SELECT TC FROM MV_VIAJES") + enTipos + QStringLiteral("IDCOMPROBANTE = ") + id,
        QStringLiteral("SELECT TC FROM MV_ASIENTOS") + enTipos + QStringLiteral("SUCURSAL = ") + Lit(sucNroLetra.left(4)) +
            QStringLiteral(" AND NUMERO = ") + Lit(sucNroLetra.mid(4, 8)) + QStringLiteral(" AND LETRA = ") +
            Lit(vb::Trim(sucNroLetra.mid(12, 1)).toUpper())};
    for (const QString& sql : consultas) {
        Recordset rs;
        Abrir(sql, rs);
        if (rs.HayFila()) return true;
    }
    return false;
}

// Deletes the reservation row of `titular` and, when it was there, moves the booklet's counter back to the
// number while nobody took a later one (the counter is then one past it). `sistema` empty: the booklets of
// TA_Comprobantes under any system. `soloLibre`: a number some voucher holds, or one a later number passed
// over, keeps its row (the voucher's record, or a gap that stays one); nothing is done. Whether it went back.
bool Devolver(const QString& tc, const QString& sistema, const QString& sucNroLetra, const QString& titular,
              bool soloLibre, const std::optional<QVariant>& contadorAntes = std::nullopt) {
    const QString tipo = TipoCpteSql(TcNumeracion(tc));
    const QString letra = vb::Trim(sucNroLetra.mid(12, 1)).toUpper();
    const qint64 sucursal = Numero(sucNroLetra.left(4)), n = Numero(sucNroLetra.mid(4, 8));
    const QString contador = ColumnaLetra(letra, QStringLiteral("_ULTIMO_NRO"));
    const QString colSucursal = ColumnaLetra(letra, QStringLiteral("_SUC_DEFAULT"));
    // The booklet matches only when its counter is still one past the number and the letter's
    // default branch is the number's branch. For number 42 the counter must be 43, which means no
    // later number was taken.
    const QString donde = QStringLiteral(" WHERE CODIGO = ") + tipo + QStringLiteral(" AND ") + contador +
                          QStringLiteral(" = ") + QString::number(n + 1) + QStringLiteral(" AND ") + colSucursal +
                          QStringLiteral(" = ") + QString::number(sucursal);
    TransaccionDatos t(gDatos());
    // The booklet that gave the number, as the recording chose it: V_TA_CPTE when it has the type, else
    // TA_Comprobantes (under `sistema`). One of the same type in the other table keeps its counter.
    QString talonarios = QStringLiteral("V_TA_CPTE") + donde;
    {
        Recordset rs;
        Abrir(QStringLiteral("SELECT CODIGO FROM V_TA_CPTE WHERE CODIGO = ") + tipo, rs);
        // With an empty `sistema`, TA_Comprobantes booklets of every system match.
        if (!rs.HayFila())
            talonarios = QStringLiteral("TA_Comprobantes") + donde +
                         (vb::Trim(sistema).isEmpty() ? QString()
                                                      : QStringLiteral(" AND SISTEMA = ") + Lit(vb::Trim(sistema)));
    }
    if (soloLibre) {
        // With `soloLibre`, a letter without a counter column, a booklet that moved on, or a
        // number some voucher holds all end here. The transaction is committed with nothing
        // written, and the result is false.
        if (contador.isEmpty()) return false;
        Recordset rs;
        Abrir(QStringLiteral("SELECT CODIGO FROM ") + talonarios, rs);
        if (!rs.HayFila() || NumeroUsado(TcNumeracion(tc), Formato(sucursal, 4) + Formato(n, 8) + letra)) {
            t.Confirmar();
            return false;
        }
    }
    long borradas = 0;
    // Only the row of the given holder is deleted; `borradas` counts how many went.
    gDatos().Ejecutar(QStringLiteral("DELETE FROM V_MV_CTROL_CPTE") + DondeReserva(TcNumeracion(tc), Formato(sucursal, 4), n, letra) +
                          QStringLiteral(" AND USUARIO = ") + Lit(titular),
                      &borradas);
    // The counter is rewritten only when a row went. With `soloLibre` false, a booklet that moved
    // on still loses the row, but the update matches nothing.
    if (borradas > 0 && !contador.isEmpty()) {
        const QString tabla = talonarios.section(QLatin1Char(' '), 0, 0);
        // Where the counter stood when this run took the number, else at the number: it is offered again.
        const QString valor = !contadorAntes            ? QString::number(n)
                              : contadorAntes->isNull() ? QStringLiteral("NULL")
                                                        : QString::number(contadorAntes->toLongLong());
        // The same WHERE is reused after the table name, so the update also requires the counter
        // to still be one past the number.
        gDatos().Ejecutar(QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET ") + contador + QStringLiteral(" = ") +
                          valor + talonarios.mid(tabla.size()));
    }
    t.Confirmar();
    return borradas > 0;
}
}  // namespace

void DevolverNumeroReservado(const QString& tc, const QString& sistema, const QString& sucNroLetra) {
    const QString clave = ClaveContador(TcNumeracion(tc), sucNroLetra);
    const auto it = ContadoresAntes().constFind(clave);
    // Absent means the number was not taken by this process, so Devolver falls back to the number
    // itself.
    const std::optional<QVariant> antes = it == ContadoresAntes().constEnd() ? std::nullopt : std::optional(*it);
    Devolver(tc, sistema, sucNroLetra, TitularReserva(), false, antes);
    // Removed whether or not anything was given back.
    ContadoresAntes().remove(clave);
}

int LiberarNumerosAbandonados() {
    const QString propio = TitularReserva();
    struct Reserva {
        QString tc, sucNroLetra, titular;
    };
    // Collected first and given back after the recordset is closed, because Devolver opens its own
    // queries and transaction.
    std::vector<Reserva> abandonadas;
    {
        Recordset rs;
        // A lot's reservation is no booklet's number: the next lot reserved takes over those of gone runs.
        Abrir(QStringLiteral("SELECT TC, SUCURSAL, NUMERO, LETRA, USUARIO FROM V_MV_CTROL_CPTE WHERE USUARIO IS NOT NULL "
                             "AND TC <> ") +
                  Lit(kTipoReservaLote),
              rs);
        // Rows with a null holder are excluded by the query; rows whose holder is still alive,
        // according to titular::Abandonada, are skipped.
        for (; rs.HayFila(); rs.MoveNext()) {
            const QString titular = gUtil().ValorCampo(rs.Valor(4));
            if (!titular::Abandonada(gDatos(), titular, propio)) continue;
            // The number is rebuilt as 13 characters from the stored branch, number and letter;
            // the type is kept as stored.
            abandonadas.push_back({gUtil().ValorCampo(rs.Valor(0)),
                                   Formato(Numero(rs.Valor(1)), 4) + Formato(Numero(rs.Valor(2)), 8) +
                                       vb::Trim(gUtil().ValorCampo(rs.Valor(3))),
                                   titular});
        }
    }
    // A run that was killed may have saved its voucher before it died, and a run that ended well leaves the
    // rows of the numbers it used: only a number no voucher holds, and the last its booklet gave, goes back.
    int devueltas = 0;
    for (const Reserva& r : abandonadas)
        if (Devolver(r.tc, QString(), r.sucNroLetra, r.titular, true)) ++devueltas;
    return devueltas;
}

bool TomarNumeroComprobante(const QString& tc, QString& sucursal, QString& numero, QString& letra,
                            const QString& unidadNegocio) {
    return ReservarNumeroPropuesto(
        tc, QString(),
        [&](QString& suc, QString& num, QString& let) {
            // A copy of the type is used because Obtener_Nro_Comprobante takes it by reference.
            // Verification is on, so the proposal has already moved past numbers used in the
            // movement tables.
            QString tipo = tc;
            bool modifica = false;
            // A false result (booklets full or expired) ends ReservarNumeroPropuesto with false.
            // The empty system makes any TA_Comprobantes lookup match SISTEMA = ''.
            return Obtener_Nro_Comprobante(tipo, suc, num, let, modifica, true, QString(), unidadNegocio);
        },
        sucursal, numero, letra);
}
