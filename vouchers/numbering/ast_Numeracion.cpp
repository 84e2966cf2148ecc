// Booklets and the next free voucher number.
#include "vouchers/numbering/ast.h"

#include "core/AccesoDatos.h"
#include "core/Recordset.h"
#include "core/TitularReserva.h"
#include "components/Utilidades.h"
#include "framework/Configuracion.h"
#include "framework/ModGlobal.h"
#include "framework/Varios.h"
#include "core/Prompt.h"
#include "core/Vb.h"
#include "vouchers/numbering/ClsCmnCptes.h"
#include "vouchers/numbering/Stock.h"
#include "vouchers/numbering/Talonarios.h"
#include "vouchers/numbering/TipoComprobante.h"

using namespace talonarios;

// Shared state: Obtener_Nro_Comprobante_Contable writes the chosen booklet here, and Validar
// writes the one whose range holds a number. ActualizaNumeroComprobante and ContadorDelTalonario
// then read it, so validation must run before recording.
int gTalonario = 0;

QString TcNumeracion(const QString& tc) {
    // The configuration key uses the trimmed type ("NUM_FC"). An empty or blank value returns `tc`
    // untrimmed, exactly as passed.
    const QString valor = vb::Trim(Cfg(QStringLiteral("NUM_") + vb::Trim(tc)));
    return valor.isEmpty() ? tc : valor;
}

namespace {

// The trimmed type is compared with each listed code through vb::IgualTexto; the first match ends
// the search.
bool EsTipo(const QString& tc, std::initializer_list<const char*> tipos) {
    const QString t = vb::Trim(tc);
    for (const char* x : tipos)
        if (vb::IgualTexto(t, QLatin1String(x))) return true;
    return false;
}

void Abrir(const QString& sql, Recordset& rs) { gDatos().ObtenerRecordset(sql, rs, 0, 1); }

}  // namespace

bool Obtener_Nro_Comprobante_Contable(const QString& tc, QString& sucursal, QString& numero, QString& letra,
                                      bool& modificaNumeracion, const QString& fecha, const QString& unidadNegocio,
                                      QString& hasta, int despuesDe) {
    bool elegido = false;
    EjecutarPasosCpte(QStringLiteral("Obtener_Nro_Comprobante_Contable"), {{[&] {
        // The step works on copies and writes every output (and gTalonario) back only at its end.
        // A step that stops partway therefore leaves the caller's values and the current booklet
        // unchanged.
        QString suc = sucursal, num = numero, let = letra, tope = hasta;
        bool modifica = modificaNumeracion;
        // Starts from the current booklet, so when no booklet is chosen gTalonario keeps its
        // value.
        int talonario = gTalonario;
        const QString tipo = TipoCpteSql(tc);
        Recordset rs;

        // The user's own branch and letter for work orders.
        if (vb::IgualTexto(vb::Trim(tc), QStringLiteral("OT")) && vb::Trim(suc).isEmpty()) {
            Abrir(QStringLiteral("SELECT sucot, letot FROM TA_Usuarios WHERE Nombre = ") + Lit(vb::Trim(gUsuario)), rs);
            if (rs.HayFila()) {
                const QString sucot = gUtil().ValorCampo(rs.Valor(QStringLiteral("sucot")));
                if (!vb::Trim(sucot).isEmpty() && vb::Trim(sucot) != QStringLiteral("0000")) {
                    suc = QStringLiteral("*") + sucot;
                    let = gUtil().ValorCampo(rs.Valor(QStringLiteral("letot")));
                }
            }
        }
        if (vb::Trim(let).isEmpty()) let = QStringLiteral("X");

        QString filtro;
        const QString letraT = vb::Trim(let);
        // A starred letter ("*A") loses its star even when it is not a valid letter, but only a
        // valid one adds the LETRAS filter.
        if (letraT.size() > 1 && letraT.startsWith(u'*')) {
            let = letraT.mid(1);
            // Only a letter of the set filters; anything else cannot name a booklet's letter.
            if (LetraValida(let))
                filtro = QStringLiteral(" AND (LETRAS LIKE ") + Lit(QStringLiteral("%") + vb::Trim(let) + QStringLiteral("%")) +
                         QStringLiteral(") ");
        }
        const QString sucT = vb::Trim(suc);
        // A starred branch's filter is assigned, not appended, so it takes the place of any letter
        // filter.
        if (sucT.size() > 1 && sucT.startsWith(u'*')) {
            suc = sucT.mid(1);
            filtro = QStringLiteral(" AND A_SUC_DEFAULT = ") + Lit(suc);
            // The branch filter is kept only when some booklet of the type has that default
            // branch. Otherwise it is dropped and every booklet of the type is considered, with
            // the branch left unstarred.
            Abrir(QStringLiteral("SELECT TALONARIO FROM V_TA_CPTE with(nolock) WHERE CODIGO = ") + tipo + filtro, rs);
            if (!rs.HayFila()) filtro.clear();
        }

        QString sql = QStringLiteral("SELECT * FROM V_TA_CPTE with(nolock) WHERE CODIGO = ") + tipo;
        if (!vb::Trim(unidadNegocio).isEmpty())
            sql += QStringLiteral(" AND UNEGOCIO = ") + LitCodigo(unidadNegocio, 4);
        Abrir(sql + filtro + QStringLiteral(" ORDER BY TALONARIO"), rs);
        // With a business unit and no match, the search runs again over all of the type's
        // booklets, without the unit and without the filter.
        if (!rs.HayFila() && !vb::Trim(unidadNegocio).isEmpty())
            Abrir(QStringLiteral("SELECT * FROM V_TA_CPTE with(nolock) WHERE CODIGO = ") + tipo +
                      QStringLiteral(" ORDER BY TALONARIO"),
                  rs);

        bool todosUsados = false;
        // A type with no booklet at all offers branch "1", number "1" and letter "X" and counts as
        // chosen. `hasta` and gTalonario are left unchanged.
        if (!rs.HayFila()) {
            suc = QStringLiteral("1");
            num = QStringLiteral("1");
            let = QStringLiteral("X");
            elegido = true;
        } else {
            // Booklets are visited in TALONARIO order and the first with room wins. `let` changes
            // made for one booklet carry over to the next.
            for (; !rs.Eof(); rs.MoveNext()) {
                // Booklets numbered up to `despuesDe` are treated as full: they are skipped and
                // feed the "all used" warning.
                if (despuesDe > 0 && Numero(Campo(rs, QStringLiteral("TALONARIO"))) <= despuesDe) {
                    todosUsados = true;
                    continue;
                }
                const QVariant letras = Campo(rs, QStringLiteral("LETRAS"));
                // When the booklet lists letters and the current one is invalid or not among them,
                // its first listed letter is used instead. Example: letter "B" with LETRAS "AC"
                // becomes "A"; a blank first letter becomes "X".
                if (!letras.isNull()) {
                    const QString l = gUtil().ValorCampo(letras);
                    const bool sirve = LetraValida(let) && l.contains(vb::Trim(let), Qt::CaseInsensitive);
                    if (!sirve) {
                        let = vb::Left(l, 1);
                        if (vb::Trim(let).isEmpty()) let = QStringLiteral("X");
                    }
                }
                const QVariant ultimo = Campo(rs, ColumnaLetra(let, QStringLiteral("_ULTIMO_NRO")));
                const QVariant nroHasta = Campo(rs, ColumnaLetra(let, QStringLiteral("_NRO_HASTA")));
                // Room means both counter and top are set, the counter is strictly below the top,
                // and the counter is within kNumeroMaximo. A counter of 500 with a top of 500
                // counts as full.
                const bool conLugar = !ultimo.isNull() && !nroHasta.isNull() && Numero(ultimo) < Numero(nroHasta) &&
                                      Numero(ultimo) <= kNumeroMaximo;
                if (!conLugar) {
                    todosUsados = true;
                    continue;
                }
                if (Numero(ultimo) < 0) {
                    // A counter below 0 cannot offer a number: the booklet is passed over, and said so.
                    ServicioMensajes::MsgBox(
                        QStringLiteral("El último número del talonario ") +
                            gUtil().ValorCampo(Campo(rs, QStringLiteral("TALONARIO"))) +
                            QStringLiteral(" del comprobante ") + vb::Trim(tc) + QStringLiteral(" no es válido (") +
                            QString::number(Numero(ultimo)) +
                            QStringLiteral("). Verifique los datos desde la TABLA DE COMPROBANTES."),
                        vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Aviso al Operador"));
                    continue;
                }
                const QString vence = vb::Trim(gUtil().ValorCampo(Campo(rs, ColumnaVence(let))));
                // Expiry is compared as text, so `fecha` and the stored expiry must share a format
                // that sorts like dates. An expired booklet is skipped without counting as full.
                // Obtener_Nro_Comprobante passes no date, so this never skips there.
                if (!fecha.isEmpty() && !vence.isEmpty() && vb::StrComp(fecha, vence, vb::Comparacion::Texto) > 0)
                    continue;   // expired
                // The branch becomes the letter's default branch in 4 digits.
                suc = Formato(Numero(Campo(rs, ColumnaLetra(let, QStringLiteral("_SUC_DEFAULT")))), 4);
                const qint64 n = Numero(ultimo);
                // A counter of 0 offers "00000001"; any other counter offers itself, so 57 gives
                // "00000057".
                num = n == 0 ? Formato(1, 8) : Formato(n, 8);
                tope = Formato(Numero(nroHasta), 8);
                talonario = static_cast<int>(Numero(Campo(rs, QStringLiteral("TALONARIO"))));
                modifica = ValorLogico(gUtil().ValorCampo(Campo(rs, QStringLiteral("Modificanumeracion"))), true);
                todosUsados = false;
                elegido = true;
                break;
            }
            let = vb::Trim(let);
            if (todosUsados) AvisarTalonariosUsados(tc);
        }
        sucursal = suc;
        numero = num;
        letra = let;
        hasta = tope;
        modificaNumeracion = modifica;
        gTalonario = talonario;
    }}});
    return elegido;
}

namespace {

// The highest SucNroLetra of the branch and letter in a table keyed by TC and IDCOMPROBANTE, when the
// offered one is there: the number moves past it.
void PasarUsadoPorIdComprobante(const QString& tabla, const QString& tc, const QString& sucursal, QString& numero,
                                const QString& letra, bool exigirExacto) {
    // With `exigirExacto` the number is moved only when the offered SucNroLetra is already in the
    // table; without it, the highest is checked in any case.
    Recordset rs;
    const QString tipo = TipoCpteSql(tc);
    if (exigirExacto) {
        Abrir(QStringLiteral("SELECT TC FROM ") + tabla + QStringLiteral(" with(nolock) WHERE TC = ") + tipo +
                  QStringLiteral(" AND IDCOMPROBANTE = ") + Lit(sucursal + numero + letra),
              rs);
        if (!rs.HayFila()) return;
    }
    // IDCOMPROBANTE is compared by position: characters 1-4 are the branch and character 13 is the
    // letter. Being zero-padded text, its MAX is also the highest number.
    Abrir(QStringLiteral("SELECT MAX(IDCOMPROBANTE) AS Ultimo FROM ") + tabla + QStringLiteral(" with(nolock) WHERE TC = ") +
              tipo + QStringLiteral(" AND SUBSTRING(IDCOMPROBANTE,1,4) = ") + Lit(sucursal) +
              QStringLiteral(" AND SUBSTRING(IDCOMPROBANTE,13,1) = ") + Lit(letra),
          rs);
    if (!rs.HayFila() || rs.Valor(0).isNull()) return;
    const qint64 tenido = Numero(vb::Mid(gUtil().ValorCampo(rs.Valor(0)), 5, 8));
    // Only a move forward: an offer of 10 against a highest used of "0001"+"00000015"+"A" becomes
    // "00000016"; an offer of 20 stays.
    if (Numero(numero) <= tenido) numero = Formato(tenido + 1, 8);
}

// The number is offered again: its reservation row goes when nobody holds it, this run holds it (unless for a
// posting's statement text not run yet, which records the number with it), or a run of this workstation and
// user that is proven gone left it. Another run's reservation stays, also when that run is of the same
// workstation and user: deleting it would let both take the number.
void LiberarReserva(const QString& tc, const QString& sucursal, const QString& numero, const QString& letra) {
    const QString donde = QStringLiteral(" WHERE TC = ") + TipoCpteSql(tc) + QStringLiteral(" AND SUCURSAL = ") +
                          Lit(sucursal) + QStringLiteral(" AND NUMERO = ") + Lit(numero) +
                          QStringLiteral(" AND LETRA = ") + Lit(letra);
    Recordset rs;
    Abrir(QStringLiteral("SELECT USUARIO FROM V_MV_CTROL_CPTE") + donde, rs);
    // No reservation row: nothing to release.
    if (!rs.HayFila()) return;
    const QString titularLeido = gUtil().ValorCampo(rs.Valor(0));
    const QString propio = TitularReserva();
    const bool deEstaCorrida = titular::MismoTitular(titularLeido, propio);
    // Kept when another run holds it, unless that holder is of this workstation and user and
    // titular::Abandonada says it is gone. A row with an empty holder is always released.
    if (!vb::Trim(titularLeido).isEmpty() && !deEstaCorrida && !titular::Abandonada(gDatos(), titularLeido, propio))
        return;
    // This run's own row is kept while a stock posting still has the number set aside.
    if (deEstaCorrida && NumeroStockApartado(tc, sucursal + numero + letra)) return;
    // Only the holder read: a row taken over meanwhile by a live run stays.
    gDatos().Ejecutar(QStringLiteral("DELETE FROM V_MV_CTROL_CPTE") + donde +
                      QStringLiteral(" AND (USUARIO IS NULL OR USUARIO = '' OR USUARIO = ") + Lit(titularLeido) +
                      QStringLiteral(")"));
}

}  // namespace

bool Obtener_Nro_Comprobante(QString& tc, QString& sucursal, QString& numero, QString& letra, bool& modificaNumeracion,
                             bool verificar, const QString& /*noUsado*/, const QString& unidadNegocio, int despuesDe,
                             QString* hasta) {
    // An empty type is refused before any step runs, with every output untouched.
    if (tc.isEmpty()) return false;
    // Kept so that an overflow past 8 digits can put back the number the caller passed.
    const QString numeroPedido = numero;
    bool elegido = false;
    EjecutarPasosCpte(
        QStringLiteral("Obtener_Nro_Comprobante"),
        {{[&] {
             QString tope;
             // The booklet is chosen under the numbering type (TcNumeracion), while the
             // used-number checks below search under `tc` itself.
             elegido = Obtener_Nro_Comprobante_Contable(TcNumeracion(tc), sucursal, numero, letra, modificaNumeracion,
                                                        QString(), unidadNegocio, tope, despuesDe);
             if (hasta) *hasta = tope;
         }},
         {[&] {
             // The second step runs only when asked to verify and a number was offered.
             if (!verificar || !elegido) return;
             Recordset rs;
             // Trips and the listed stock types move past the highest used only when the offered
             // number already exists in their table.
             if (EsTipo(tc, {"VJ"})) {
                 PasarUsadoPorIdComprobante(QStringLiteral("MV_VIAJES"), tc, sucursal, numero, letra, true);
             } else if (EsTipo(tc, {"AJP", "AJN", "VS", "IR"})) {
                 PasarUsadoPorIdComprobante(QStringLiteral("V_MV_STOCK"), tc, sucursal, numero, letra, true);
             } else {
                 QString asiento;
                 // Other types: if the offered number already has an entry, the number becomes one
                 // past the highest MV_ASIENTOS number of the type, branch and letter. "CBFP" also
                 // moves past the highest in V_MV_CPTE, whether or not the new number is there.
                 if (ExisteAsiento(tc, sucursal, numero, letra, asiento, QString(), true)) {
                     Abrir(QStringLiteral("SELECT MAX(NUMERO) AS Ultimo FROM MV_ASIENTOS with(nolock) WHERE TC = ") +
                               TipoCpteSql(tc) + QStringLiteral(" AND SUCURSAL = ") + Lit(sucursal) +
                               QStringLiteral(" AND LETRA = ") + Lit(letra),
                           rs);
                     if (!rs.HayFila() || rs.Valor(0).isNull())
                         numero = Formato(1, 8);
                     else
                         numero = Formato(Numero(rs.Valor(0)) + 1, 8);
                     if (EsTipo(tc, {"CBFP"}))
                         PasarUsadoPorIdComprobante(QStringLiteral("V_MV_CPTE"), tc, sucursal, numero, letra, false);
                 } else if (EsTipo(tc, {"OC"})) {
                     Abrir(QStringLiteral("SELECT TC FROM C_MV_CPTE with(nolock) WHERE TC = ") + TipoCpteSql(tc) +
                               QStringLiteral(" AND IDCOMPROBANTE = ") + Lit(sucursal + numero + letra),
                           rs);
                     if (rs.HayFila()) {
                         Abrir(QStringLiteral("SELECT MAX(NUMERO) AS Ultimo FROM C_MV_CPTE with(nolock) WHERE TC = ") +
                                   TipoCpteSql(tc) + QStringLiteral(" AND SUCURSAL = ") + Lit(sucursal) +
                                   QStringLiteral(" AND LETRA = ") + Lit(letra) +
                                   QStringLiteral(" AND NUMERO < '99999999'"),
                               rs);
                         if (!rs.HayFila() || rs.Valor(0).isNull())
                             numero = Formato(1, 8);
                         else
                             numero = Formato(Numero(rs.Valor(0)) + 1, 8);
                     }
                 } else if (!EsTipo(tc, {"OPG", "PG", "FC", "NC", "ND", "NP", "GF", "PR", "RM", "TK", "TKFC", "FP", "SI",
                                         "TRP"})) {
                     LiberarReserva(tc, sucursal, numero, letra);
                 }
             }
             // Past the last number of 8 digits the booklet is full.
             if (Numero(numero) > kNumeroMaximo) {
                 // Only the number is restored. Branch, letter and modificaNumeracion keep the
                 // booklet's values, and the warning names the numbering type.
                 numero = numeroPedido;
                 elegido = false;
                 AvisarTalonariosUsados(TcNumeracion(tc));
             }
         }}});
    return elegido;
}
