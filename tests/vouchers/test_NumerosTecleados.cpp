// Every kind of voucher box and cell a person types a number into, driven key by key through its real
// widget with spellings of amounts generated from a fixed seed (both separators, thousands groups, blanks,
// signs, more decimals than the field keeps, ambiguous forms, texts that are no number): what the box or
// cell hands back is the amount the reference reads in the text (tests/support/ReferenciaNumeroTecleado.h,
// written from the rule alone) or a refusal, never another amount. Each field with its decimals, sign and
// bound; what its own rules refuse besides (an amount of 0, a discount above the balance, a rate above 100)
// is refused on both sides.
#include "ArnesPagos.h"
#include "PruebaLotes.h"

#include "components/CamposFormulario.h"
#include "framework/Formatos.h"
#include "framework/ModGlobal.h"
#include "support/ReferenciaNumeroTecleado.h"
#include "vouchers/detail/CeldasNumericas.h"
#include "vouchers/detail/GrillasDetalleCpte.h"
#include "vouchers/payments/FrmCotiz.h"
#include "vouchers/payments/FrmDatosTarjeta.h"
#include "vouchers/payments/ModMediosDePago.h"
#include "vouchers/totals/RegistroTotales.h"

#include <functional>
#include <optional>
#include <cstdio>

using namespace prueba_lotes;

namespace {

using ref_tecleo::Estado;

constexpr quint32 kSemilla = 5959;
constexpr int kCasos = 160;
const QString kMaximoImporte = QStringLiteral("922337203685477.5807");   // what an amount holds, exclusive

// What a field handed back for a text: the number taken (plain, "." as decimal point), or nothing.
using Tomado = std::optional<QString>;

// A field as the reference reads it, and how the program's widget takes a text.
struct Sonda {
    QString nombre;
    int decimales;
    bool admiteNegativo;
    QString maximo;
    int largo = 0;   // the box's MaxLength (0: none): a longer text is refused key by key as it is typed
    // Types the text into the real widget and gives back what the field took.
    std::function<Tomado(const QString&)> teclear;
    // What the field makes of the reference's reading, its own rules included: nothing when refused.
    std::function<Tomado(const ref_tecleo::Lectura&)> esperado;
    int minimo = -1;   // the fewest texts taken and refused that make the run tell something (-1: a tenth)
};

// The reference's number, or nothing; an empty text taken as `vacio` (nothing: refused).
Tomado Lectura(const ref_tecleo::Lectura& r, const Tomado& vacio = std::nullopt) {
    if (r.estado == Estado::Numero) return r.valor;
    if (r.estado == Estado::Vacio) return vacio;
    return std::nullopt;
}

Moneda M(const QString& t) { return Moneda::DesdeTexto(t); }

// A value rounded to `decimales` decimals, halves to the even digit, as text.
QString Redondeado(const QString& valor, int decimales) { return M(valor).Redondear(decimales).ToString(); }

// The payments' own rule: a number whose whole part has 13 to 19 digits, or whose whole part and decimals
// do, is a card number, never an amount.
bool EsTarjeta(const QString& valor) {
    QString v = valor;
    v.remove(u'-');
    const qsizetype punto = v.indexOf(u'.');
    const qsizetype enteros = punto < 0 ? v.size() : punto;
    const qsizetype cifras = v.size() - (punto < 0 ? 0 : 1);
    return (enteros >= 13 && enteros <= 19) || (enteros < 13 && cifras >= 13 && cifras <= 19);
}
Tomado SinTarjeta(const Tomado& v) { return v && EsTarjeta(*v) ? std::nullopt : v; }

QString TextosVisibles() {
    QStringList t;
    for (const MensajeMostrado& m : ServicioMensajes::Mostrados()) t << m.texto;
    return t.join(QStringLiteral(" / "));
}

bool TieneControles(const QString& t) {
    for (QChar c : t)
        if (c.unicode() < 0x20) return true;
    return false;
}

// Runs the probe over the generated spellings. A text holding a control character (a tab) cannot be typed
// into a box (the box refuses it whole with its own message): it is left out, and so is a text longer than
// the box takes, which is refused as it is typed.
void Comprobar(const Sonda& s, int casos = kCasos) {
    int tomados = 0, rechazados = 0, omitidos = 0;
    for (const ref_tecleo::Caso& c : ref_tecleo::Generar(kSemilla, casos, s.decimales, s.admiteNegativo, s.maximo)) {
        if (TieneControles(c.texto) || (s.largo > 0 && c.texto.trimmed().size() > s.largo)) {
            ++omitidos;
            continue;
        }
        const ref_tecleo::Lectura ref = ref_tecleo::Leer(c.texto, s.decimales, s.admiteNegativo, s.maximo);
        const Tomado esperado = s.esperado(ref);
        SCOPED_TRACE((s.nombre + QStringLiteral(": \"") + c.texto + QStringLiteral("\" (quiso decir \"") + c.significado +
                      QStringLiteral("\"), la referencia lee ") + QString::number(static_cast<int>(ref.estado)) +
                      QStringLiteral(" \"") + ref.valor + QStringLiteral("\""))
                         .toStdString());
        ServicioMensajes::LimpiarMostrados();
        Tomado visto;
        try {
            visto = s.teclear(c.texto);
        } catch (const std::exception& e) {
            FAIL() << "error al teclear: " << e.what() << " / " << TextosVisibles().toStdString();
        }
        ASSERT_EQ(visto.has_value(), esperado.has_value())
            << (visto ? "tomó " + visto->toStdString() : std::string("rechazó")) << " / "
            << TextosVisibles().toStdString();
        if (visto) {
            ASSERT_TRUE(ref_tecleo::MismoValor(*visto, *esperado)) << visto->toStdString() << " en vez de " << esperado->toStdString();
            ++tomados;
        } else {
            // A refusal is told.
            ASSERT_FALSE(ServicioMensajes::Mostrados().empty());
            ++rechazados;
        }
    }
    std::printf("%s: %d tomados, %d rechazados, %d omitidos\n", qPrintable(s.nombre), tomados, rechazados, omitidos);
    const int minimo = s.minimo < 0 ? casos / 10 : s.minimo;
    EXPECT_GE(tomados, minimo) << s.nombre.toStdString();
    EXPECT_GE(rechazados, minimo) << s.nombre.toStdString();
}

// Every key of the text, one after the other, on whatever has the focus.
void Teclear(const QString& texto) { EscribirCaracteres(texto); }
// Into a grid's cell: Enter on the cell opens its editor on the cell's text (emptied first), the text is
// typed, and Enter leaves it.
void TeclearEnCelda(FlexGrid& g, int r, int c, const QString& texto) {
    g.TextMatrix(r, c, QString());
    IrACelda(g, r, c);
    Enter();
    Teclear(texto);
    Enter();
}
// The box's text chosen and typed over; an empty text is the text deleted, as a person empties a box.
void Reemplazar(TextBox& caja, const QString& texto) {
    caja.SetFocus();
    caja.selectAll();
    prueba::Tecla(Qt::Key_Backspace, QStringLiteral("\b"));
    Teclear(texto);
}

// ---------------------------------------------------------------------------------------------------
// The payment tab

class TecleoPagos : public ArnesPagos {
protected:
    static constexpr int kCuenta = 0, kImporte = 7, kClearing = 8;
    void Abrir(const QString& neto = QStringLiteral("100")) {
        d.reset();
        reg = RegistroTotales();
        reg.pParcial = reg.pNetoNoGravado = reg.pTotal = M(neto);
        reg.pAlicIVA = reg.pAlicIVA2 = reg.pAlicIVA3 = QStringLiteral("0");
        d = std::make_unique<FrmMvVentasTotales>(reg);
        prueba::Mostrar(*d);
    }
    FlexGrid& G() { return *d->MSFlexGrid2; }
    TextBox& E() { return *d->txtEdit2; }
    void Ir(int r, int c) {
        QApplication::setActiveWindow(d.get());
        IrACelda(G(), r, c);
    }
    void CerrarEditor() {
        QApplication::setActiveWindow(d.get());
        DoEvents();
        if (E().Visible()) prueba::Tecla(Qt::Key_Escape, QString(QChar(27)), Qt::NoModifier, &E());
        DoEvents();
    }
    // A payment amount typed into row 1 of a sale of 100 paid in cash: the cell as it holds it afterwards.
    Tomado TeclearImporte(const QString& texto) {
        Abrir();
        CerrarEditor();
        QApplication::setActiveWindow(d.get());
        TeclearEnCelda(G(), 1, kImporte, texto);
        const bool rechazado = !ServicioMensajes::Mostrados().empty();
        CerrarEditor();
        if (rechazado) return std::nullopt;
        return M(G().TextMatrix(1, kImporte)).ToString();
    }
    // Row 1 as an own cheque of account 4: the clearing typed, the cell as it holds it.
    Tomado TeclearClearing(const QString& texto) {
        G().TextMatrix(1, kCuenta, QStringLiteral("4"));
        QApplication::setActiveWindow(d.get());
        TeclearEnCelda(G(), 1, kClearing, texto);
        const bool rechazado = !ServicioMensajes::Mostrados().empty();
        CerrarEditor();
        if (rechazado) return std::nullopt;
        const QString celda = G().TextMatrix(1, kClearing);
        return celda.isEmpty() ? QString() : M(celda).ToString();
    }
};

// A row's amount, in each of the configured decimals: taken as the amount meant, or refused (0 is no
// amount: a row with an account pays something).
TEST_F(TecleoPagos, UnImporteTecleadoEsElQueSeQuisoOSeRechaza) {
    for (const char* decimales : {"2", "3"}) {
        gCantidadDecimales = QString::fromLatin1(decimales);
        const int d = DecimalesDeImportes();
        ASSERT_EQ(d, QString::fromLatin1(decimales).toInt());
        Comprobar({QStringLiteral("Importe con %1 decimales").arg(d), d, true, kMaximoImporte, 0,
                   [&](const QString& t) { return TeclearImporte(t); },
                   [](const ref_tecleo::Lectura& r) -> Tomado {
                       const Tomado v = SinTarjeta(Lectura(r));
                       if (!v || M(*v).EsCero()) return std::nullopt;
                       return v;
                   }},
                  kCasos / 2);
    }
}

// The discounts granted on a sale whose whole balance is open: the amount meant, at most the balance.
TEST_F(TecleoPagos, LosDescuentosOtorgadosSonLosQueSeQuisieron) {
    const QString saldo = QStringLiteral("900000000000");
    Abrir(saldo);
    CerrarEditor();
    Ir(1, kCuenta);
    prueba::Tecla(Qt::Key_Delete);   // the proposed cash row blanked: the whole balance open
    DoEvents();
    ASSERT_EQ(d->TxtTot_Cobrado->Text(), FmtMoneda(Moneda(), DecimalesMoneda::Configurados));
    Comprobar({QStringLiteral("Descuentos Otorgados"), DecimalesDeImportes(), false, kMaximoImporte, 10,
               [&](const QString& t) -> Tomado {
                   QApplication::setActiveWindow(d.get());
                   Reemplazar(*d->TxtTot_Descuentos, t);
                   Enter();
                   DoEvents();
                   if (!ServicioMensajes::Mostrados().empty()) return std::nullopt;
                   return M(d->TxtTot_Cobrado->Text()).ToString();
               },
               [&](const ref_tecleo::Lectura& r) -> Tomado {
                   const Tomado v = SinTarjeta(Lectura(r, QStringLiteral("0")));   // empty: none granted
                   if (v && M(*v) > M(saldo)) return std::nullopt;
                   return v;
               }});
}

// A cheque's clearing: the hours meant, taken only when they are a whole number of days (24 to 168).
TEST_F(TecleoPagos, ElClearingEsElQueSeQuisoOSeRechaza) {
    Abrir(QStringLiteral("100"));
    CerrarEditor();
    Comprobar({QStringLiteral("Clearing"), 0, false, kMaximoImporte, 0,
               [&](const QString& t) { return TeclearClearing(t); },
               [](const ref_tecleo::Lectura& r) -> Tomado {
                   const Tomado v = Lectura(r, QString());   // empty: nothing on a row without a bank
                   if (!v || v->isEmpty()) return v;
                   for (int h : {24, 48, 72, 96, 120, 144, 168})
                       if (M(*v) == Moneda(h)) return v;
                   return std::nullopt;
               },
               1},
              2 * kCasos);
}

// ---------------------------------------------------------------------------------------------------
// The currency and card windows, as a payment row opens them

class TecleoVentanas : public ArnesPagos {};

// The rate (quantity 1) and the quantity (rate 1) typed into the currency window: the rate handed back, or
// the amount of the quantity to the configured decimals; refused when it is no number the box takes, when
// the rate is 0, or when the amount comes to 0.
TEST_F(TecleoVentanas, LaCotizacionYLaCantidadSonLasQueSeQuisieron) {
    const int d = DecimalesDeImportes();
    const auto pedir = [](const QString& cotizacion, const QString& cantidad, bool porImporte) -> Tomado {
        AlMostrar<FrmCotiz>([&](FrmCotiz& f) {
            Reemplazar(*f.TxtCotiz, cotizacion);
            Reemplazar(*f.TxtCantidad, cantidad);
            f.CmdOK->click();
            DoEvents();
        });
        QString moneda = QStringLiteral("2"), tasa, cant, importe, fecha;
        if (!PideCotizacion(moneda, tasa, cant, importe, fecha)) return std::nullopt;
        return porImporte ? M(importe).ToString() : tasa;
    };
    Comprobar({QStringLiteral("Cotización"), FrmCotiz::kDecimales, false, kMaximoImporte, 0,
               [&](const QString& t) { return pedir(t, QStringLiteral("1"), false); },
               [&](const ref_tecleo::Lectura& r) -> Tomado {
                   const Tomado v = SinTarjeta(Lectura(r));
                   if (!v || M(*v).EsCero() || M(Redondeado(*v, d)).EsCero()) return std::nullopt;
                   return v;
               }});
    Comprobar({QStringLiteral("Cantidad de moneda"), FrmCotiz::kDecimales, true, kMaximoImporte, 0,
               [&](const QString& t) { return pedir(QStringLiteral("1"), t, true); },
               [&](const ref_tecleo::Lectura& r) -> Tomado {
                   const Tomado v = SinTarjeta(Lectura(r));
                   if (!v || M(Redondeado(*v, d)).EsCero()) return std::nullopt;
                   return Redondeado(*v, d);
               }});
}

// The card's instalments: a whole number below 1000, handed back as that number; an empty box is left to the
// accept's question, answered No: nothing comes back for it.
TEST_F(TecleoVentanas, LasCuotasSonLasQueSeQuisieron) {
    Comprobar({QStringLiteral("Cuotas"), 0, false, QStringLiteral("1000"), 0,
               [&](const QString& t) -> Tomado {
                   AlMostrar<FrmDatosTarjeta>([&](FrmDatosTarjeta& f) {
                       for (const char* campo : {"SOCIO", "CUPONNRO", "AUTORIZACION"})
                           f.Campo(QString::fromLatin1(campo)).Text(QStringLiteral("9"));
                       Reemplazar(f.Campo(QStringLiteral("CUOTAS")), t);
                       Enter();
                       f.CmdAceptar->click();
                       DoEvents();
                   });
                   Responder({vb::vbNo});
                   QString codigo = QStringLiteral("5"), descripcion, socio, cupon, cuotas, autorizacion, observaciones;
                   const bool aceptado =
                       PideDatosTarjetaCredito(codigo, descripcion, socio, cupon, cuotas, autorizacion, observaciones);
                   // Refused: a message naming the box (the accept's question is no refusal).
                   for (const MensajeMostrado& m : ServicioMensajes::Mostrados())
                       if (m.texto.contains(QStringLiteral("\"Cuotas\""))) return std::nullopt;
                   if (!aceptado) return std::nullopt;
                   return cuotas.isEmpty() ? QStringLiteral("0") : cuotas;
               },
               [](const ref_tecleo::Lectura& r) { return Lectura(r, QStringLiteral("0")); }});
}

// ---------------------------------------------------------------------------------------------------
// The totals boxes

class TecleoTotales : public ArnesComprobante {
protected:
    void Abrir(bool compra) {
        d.reset();
        ASSERT_NO_FATAL_FAILURE(Preparar({QStringLiteral("vouchers_totales.sql")},
                                         {QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES "
                                                         "('UsaMultiplesDescuentosCompras', 'SI')")}));
        gCantidadDecimales = QStringLiteral("2");
        r = RegistroTotales{};
        r.pEsProveedores = compra;
        r.pParcial = r.pRepuestosSinIVA = r.pNetoGravado = r.pNetoGravado1 = r.pNetoGravadoInsumos = M("1000");
        r.pNetoGravadoPorClaseYTasa[1][0] = M("1000");
        r.pAlicIVA = QStringLiteral("21.00");
        r.pAlicIVA2 = r.pAlicIVA3 = QStringLiteral("0.00");
        r.pImporteIVA = M("210");
        r.pCondicionIVA = QStringLiteral("1");
        r.pNoHabilitarMediosDePago = true;
        d = std::make_unique<FrmMvVentasTotales>(r);
        prueba::Mostrar(*d);
    }
    void TearDown() override {
        d.reset();
        ArnesComprobante::TearDown();
    }
    // The box typed over and left with Enter: refused, or taken.
    bool TeclearCaja(const char* campo, const QString& texto) {
        QApplication::setActiveWindow(d.get());
        TextBox& caja = d->Campo(QString::fromLatin1(campo));
        Reemplazar(caja, texto);
        prueba::Tecla(Qt::Key_Return, QStringLiteral("\r"));
        DoEvents();
        return ServicioMensajes::Mostrados().empty() && !d->ErrorValidacion();
    }
    RegistroTotales r;
    std::unique_ptr<FrmMvVentasTotales> d;
};

// A purchase's perception (an amount, either sign), a VAT rate and a chained purchase discount (0 to 100
// both, with four decimals of their own whatever the amounts keep): the member holds the number meant, or
// the box refused it.
TEST_F(TecleoTotales, LasCajasGuardanElNumeroQueSeQuiso) {
    const auto hasta100 = [](const ref_tecleo::Lectura& r) -> Tomado {
        const Tomado v = Lectura(r);
        if (!v || M(*v) < Moneda() || M(*v) > Moneda(100)) return std::nullopt;
        return v;
    };
    ASSERT_NO_FATAL_FAILURE(Abrir(true));
    ASSERT_TRUE(d->Campo(QStringLiteral("PercepIVA")).isEnabled() && !d->Campo(QStringLiteral("PercepIVA")).Locked());
    Comprobar({QStringLiteral("Percepción de IVA"), 2, true, kMaximoImporte, 0,
               [&](const QString& t) -> Tomado {
                   if (!TeclearCaja("PercepIVA", t)) return std::nullopt;
                   return r.pPercepcionIVA.ToString();
               },
               [](const ref_tecleo::Lectura& r) { return Lectura(r); }});
    ASSERT_NO_FATAL_FAILURE(Abrir(false));
    Comprobar({QStringLiteral("Alícuota de IVA"), 4, true, kMaximoImporte, 0,
               [&](const QString& t) -> Tomado {
                   if (!TeclearCaja("AlicIva", t)) return std::nullopt;
                   return M(r.pAlicIVA).ToString();
               },
               hasta100},
              2 * kCasos);
    ASSERT_NO_FATAL_FAILURE(Abrir(true));
    Comprobar({QStringLiteral("Descuento encadenado"), 4, true, kMaximoImporte, 0,
               [&](const QString& t) -> Tomado {
                   if (!TeclearCaja("PorcMDescuento1", t)) return std::nullopt;
                   return Moneda::DesdeDouble(r.PorcMDescuento1).ToString();
               },
               hasta100},
              2 * kCasos);
}

// ---------------------------------------------------------------------------------------------------
// The lots dialog and the detail grids' cells

class TecleoLotes : public PruebaLotes {};

// A quantity typed into the positions and lots dialog, on a position with plenty: the cell holds the number
// meant, or it was refused (a negative one too, and one above what the position has).
TEST_F(TecleoLotes, UnaCantidadEsLaQueSeQuiso) {
    const QString disponible = QStringLiteral("90000000000");
    EjecutarSqlite(QStringLiteral("UPDATE AC_SALDOSLAYOUT SET saldo = %1 WHERE trim(idposicion) = 'A1' AND "
                                  "trim(idarticulo) = 'POSI';").arg(disponible));
    auto f = std::make_unique<FrmLoteyPosicion>();
    f->Cantidad1 = 1;
    f->EsPosicion = f->EsLote = true;
    f->IUNIDAD = QStringLiteral("UN");
    f->Articulo = QStringLiteral("POSI");
    f->Deposito = QStringLiteral("1");
    f->CargaDatos();
    prueba::Mostrar(*f);
    FlexGrid& g = *f->MSFlexGrid1;
    ASSERT_EQ(g.TextMatrix(1, 0).trimmed(), QStringLiteral("A1"));
    ASSERT_EQ(M(g.TextMatrix(1, 3)), M(disponible));
    Comprobar({QStringLiteral("Cantidad de lotes"), 4, true, kMaximoImporte, 0,
               [&](const QString& t) -> Tomado {
                   QApplication::setActiveWindow(f.get());
                   TeclearEnCelda(g, 1, 4, t);
                   const bool rechazado = !ServicioMensajes::Mostrados().empty();
                   f->TxtEdit->Visible(false);   // a refused text dropped (Escape belongs to the window's cancel)
                   if (rechazado) return std::nullopt;
                   return M(g.TextMatrix(1, 4).isEmpty() ? QStringLiteral("0") : g.TextMatrix(1, 4)).ToString();
               },
               [&](const ref_tecleo::Lectura& r) -> Tomado {
                   const Tomado v = Lectura(r, QStringLiteral("0"));
                   if (v && (M(*v) < Moneda() || M(*v) > M(disponible))) return std::nullopt;
                   return v;
               }});
}

// A quantity chosen in the serials and lots dialog, on a serial row (no stock to stay under): the cell holds
// the number meant, or it was refused (a negative one too, and one that is not whole).
TEST_F(TecleoLotes, UnaCantidadElegidaEsLaQueSeQuiso) {
    auto f = std::make_unique<FrmCargaLotesySeries>();
    f->Cantidad = 1;
    f->Articulo = QStringLiteral("SERIEA");
    f->EsConsultaDeSerieLote = true;
    f->EsLote = false;
    f->EsSerie = true;
    f->Deposito = QStringLiteral("   1");
    f->CargaDatos();
    prueba::Mostrar(*f);
    FlexGrid& g = *f->MSFlexGrid1;
    constexpr int kCantidad = 3;
    Comprobar({QStringLiteral("Cantidad de series"), 4, true, kMaximoImporte, 0,
               [&](const QString& t) -> Tomado {
                   QApplication::setActiveWindow(f.get());
                   TeclearEnCelda(g, 1, kCantidad, t);
                   const bool rechazado = !ServicioMensajes::Mostrados().empty();
                   f->TxtEdit->Visible(false);   // a refused text dropped (Escape belongs to the window's cancel)
                   if (rechazado) return std::nullopt;
                   const QString celda = g.TextMatrix(1, kCantidad);
                   return M(celda.isEmpty() ? QStringLiteral("0") : celda).ToString();
               },
               [&](const ref_tecleo::Lectura& r) -> Tomado {
                   const Tomado v = Lectura(r, QStringLiteral("0"));
                   if (v && (M(*v) < Moneda() || M(*v) != M(*v).Redondear(0))) return std::nullopt;
                   return v;
               }});
}

class TecleoDetalle : public ArnesComprobante {};

// The article grid's edit box bound to a quantity, a discount, a unit price and a size, with the key filter
// the voucher window gives it: what it holds is read as the number meant, or refused.
TEST_F(TecleoDetalle, LasCeldasDeLaGrillaLeenElNumeroQueSeQuiso) {
    ASSERT_NO_FATAL_FAILURE(Preparar());
    TextBox& editor = *Ventana().txtEdit2;
    editor.KeyPress = [&](int& KeyAscii) { gFormularios().FiltrarTecla(editor, KeyAscii); };
    prueba::Mostrar(*editor.window());
    editor.Visible(true);
    struct Celda {
        int columna;
        bool negativo;
        QString maximo;
    };
    namespace A = GrillaArticulos;
    for (const Celda& c : {Celda{A::Cantidad, true, kMaximoImporte}, Celda{A::PorcDto, false, QStringLiteral("100.0001")},
                           Celda{A::ImporteUd, true, kMaximoImporte}, Celda{A::Espesor, false, kMaximoImporte}}) {
        Cptes().TextPropiedades(editor, c.columna);
        ASSERT_TRUE(CampoNumericoDeDetalle(editor.DataField()).has_value());
        Comprobar({editor.DataField(), 4, c.negativo, c.maximo, 0,
                   [&](const QString& t) -> Tomado {
                       editor.Text(QString());
                       editor.SetFocus();
                       Teclear(t);
                       const NumeroLeido n = LeerEditorDeDetalle(editor);
                       if (n.Rechazado()) {
                           ServicioMensajes::MsgBox(n.aviso, vb::vbCritical, QStringLiteral("Aviso al operador"));
                           return std::nullopt;
                       }
                       return n.valor.ToString();
                   },
                   [](const ref_tecleo::Lectura& r) { return Lectura(r, QStringLiteral("0")); }});
    }
}

}  // namespace
