// A voucher is known by its header's whole key and by the posting that stored it, not by its number alone:
//   - a purchase by its supplier too: two suppliers' delivery notes of one type and number are two vouchers, each
//     posted, loaded, saved again, voided and deleted on its own (its stock rows, entry and save mark its own), while
//     a second posting of one supplier's note is refused naming it;
//   - a loaded voucher is saved again only while the one stored is the one loaded: deleted and entered again under
//     its number it is another voucher, and the stale save is refused naming it;
//   - a company file made before the supplier and the marks were kept, and vouchers stored before, post as they did.
#include "PruebaGrabacion.h"

namespace {

const QString kYaGrabado = QStringLiteral("ese número ya está grabado: otra ventana o estación lo grabó antes");
const QString kOtraVezIngresado = QStringLiteral(
    "otra ventana o estación lo volvió a grabar como uno nuevo con su número después de que se cargó en esta ventana, así "
    "que el cargado ya no es el que está grabado. Cárguelo de nuevo para ver lo que quedó grabado");

QString Rechazo(const QString& comprobante, const QString& porque) {
    return QStringLiteral("No se pudo grabar el comprobante ") + comprobante + QStringLiteral(": ") + porque +
           QStringLiteral(". No se grabó nada de esta operación.");
}
// "RMC 0001-00000123-X del proveedor PROV01" of number "000100000123X".
QString Recepcion(const QString& numero, const QString& proveedor) {
    return QStringLiteral("RMC %1-%2-%3 del proveedor %4").arg(numero.left(4), numero.mid(4, 8), numero.mid(12), proveedor);
}

class ClaveComprobante : public GrabacionPosteo {
protected:
    // A supplier's delivery note received: CAJA1 at 3 (a receipt's entry values it at its price without VAT).
    void LineasRecepcion(const char* cajas) {
        CargarArticulos({Linea("CAJA1", cajas, {{A::CostoUnitario, "3"}, {A::AuxPrecioSinIVA, "3"}})});
    }
    // The posting of supplier `proveedor`'s note, named by its account or by its complement.
    static Posteo DeProveedor(const QString& numero, const QString& proveedor, bool texto, bool porComplemento = false) {
        Posteo p;
        p.tc = "RMC";
        p.suc = numero;
        p.texto = texto;
        (porComplemento ? p.complemento : p.cuenta) = proveedor;
        return p;
    }
    // Window `v` posts supplier `proveedor`'s note; a text runs in the window's batch at once. "ok", or the refusal.
    QString Recibir(Estacion v, const QString& numero, const QString& proveedor, const char* cajas, bool texto,
                    bool porComplemento = false) {
        LineasRecepcion(cajas);
        Posteo p = DeProveedor(numero, proveedor, texto, porComplemento);
        if (!PostearEn(v, p)) return UltimoMensaje();
        if (!texto) return QStringLiteral("ok");
        return CorrerLote(v, {}, true).fallo ? UltimoMensaje() : QStringLiteral("ok");
    }
    // "sequence:quantity" of the rows of supplier `proveedor`'s note ("-": rows stored without a supplier).
    QString DelProveedor(const QString& numero, const QString& proveedor) const {
        return Valor("SELECT ifnull(group_concat(s, ' '), '') FROM (SELECT Secuencia || ':' || Cantidad AS s FROM V_MV_STOCK "
                     "WHERE TC = ' RMC' AND IdComprobante = ? AND ifnull(CuentaCpte, '-') = ? ORDER BY Secuencia)",
                     {numero, proveedor})
            .toString();
    }
    // The entry of supplier `proveedor`'s note: "<entry number> x<lines>", "" when it has none.
    QString AsientoDe(const QString& numero, const QString& proveedor) const {
        return Valor("SELECT ifnull(max([Numero Asiento]) || ' x' || count(*), '') FROM MV_ASIENTOS WHERE TC = ' RMC' AND "
                     "SUCURSAL = ? AND NUMERO = ? AND LETRA = ? AND ifnull(CuentaCpte, '-') = ?",
                     {numero.left(4), numero.mid(4, 8), numero.mid(12), proveedor})
            .toString();
    }
    // The purchase headers of the note of each supplier, each with its line of CAJA1 5: loadable.
    void Cabeceras(const QString& numero, const QStringList& proveedores) const {
        for (const QString& p : proveedores) {
            EjecutarSqlite("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, ID, Cotizacion) VALUES (' RMC', '" + numero +
                           "', '" + p + "', 1, 1)");
            EjecutarSqlite("INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, CUENTA, IdComplemento, ID, IdArticulo, "
                           "IdUnidad, Equiv_UDBase, Importe_Ud, Cantidad, Importe, Total, Costo, Impuestos, iTC, PorcDto, "
                           "Exento, IdDeposito) VALUES (' RMC', '" + numero + "', '" + p + "', 0, 1, printf('%25s', "
                           "'CAJA1'), 'UN', 1, 3, 5, 3, 15, 3, 0, 0, 0, 0, '   1')");
        }
    }
    void CargarCompra(Estacion v, const QString& numero, const QString& proveedor) {
        int reparto = 0;
        QString letra;
        ASSERT_TRUE(Clase(v).AsignarDatosComprobante("RMC", numero, "0", Tareas(), Articulos(), OtrosConceptos(), true,
                                                     nullptr, true, proveedor, reparto, false, {}, "RMC", letra));
    }
    // What a window's caller removes before it saves supplier `proveedor`'s note again: its rows, and its entry (in
    // the window's own batch, where the posting sees it removed).
    static QString QuitarFilas(const QString& numero, const QString& proveedor) {
        return "DELETE FROM V_MV_STOCK WHERE TC = ' RMC' AND IdComprobante = '" + numero + "' AND CuentaCpte = '" +
               proveedor + "'";
    }
    static QString QuitarAsiento(const QString& numero, const QString& proveedor) {
        return "DELETE FROM MV_ASIENTOS WHERE TC = ' RMC' AND SUCURSAL = '" + numero.left(4) + "' AND NUMERO = '" +
               numero.mid(4, 8) + "' AND LETRA = '" + numero.mid(12) + "' AND CuentaCpte = '" + proveedor + "'";
    }
    // A file without the pieces `quitar` removes posts and saves as one made before they were kept.
    void TrabajaComoAntes(const QStringList& quitar);
    // Window `v` saves the note of `proveedor` it loaded again with `cajas` CAJA1; `nombrado`: the posting names the
    // supplier (else it names none, and the load tells it).
    QString GuardarCompra(Estacion v, const QString& numero, const QString& proveedor, const char* cajas, bool texto,
                          bool nombrado = true) {
        LineasRecepcion(cajas);
        return GuardarOtraVez(v, DeProveedor(numero, nombrado ? proveedor : QString(), texto),
                              {QuitarFilas(numero, proveedor)}, {}, {QuitarAsiento(numero, proveedor)});
    }
};

// Two suppliers' delivery notes of one number both post, in every mode, with entries on and off, the supplier named
// by the account or by the complement; each keeps its own rows and entry. A second posting of one supplier's note is
// still refused, its code in another case or with trailing blanks, and so is one supplier's note twice in one batch,
// while two suppliers' notes share a batch.
TEST_F(ClaveComprobante, DosProveedoresDeUnNumeroSonDosComprobantes) {
    int n = 122;
    for (const char* asientos : {"NO", "SI"}) {
        for (const bool texto : {false, true}) {
            for (const bool porComplemento : {false, true}) {
                const QString numero = NumeroEntrada(++n);
                SCOPED_TRACE(QStringLiteral("AsientosXStock %1, %2, proveedor por %3")
                                 .arg(asientos, texto ? "texto" : "directo", porComplemento ? "complemento" : "cuenta")
                                 .toStdString());
                Configurar("AsientosXStock", asientos);
                Cerrar();
                EXPECT_EQ(Recibir(kA, numero, "PROV01", "3", texto, porComplemento), "ok");
                EXPECT_EQ(Recibir(kB, numero, "PROV02", "4", texto, porComplemento), "ok");
                const QString otraVez = Recibir(kB, numero, "PROV01", "5", texto, porComplemento);
                // With entries on the entry already booked refuses it first, as for any voucher.
                if (QString(asientos) == "SI")
                    EXPECT_TRUE(otraVez.startsWith("El comprobante ya ha Sido Cargado. Asiento ")) << otraVez.toStdString();
                else
                    EXPECT_EQ(otraVez, Rechazo(Recepcion(numero, "PROV01"), kYaGrabado));
                EXPECT_EQ(DelProveedor(numero, "PROV01"), "1:3.0");
                EXPECT_EQ(DelProveedor(numero, "PROV02"), "1:4.0");
                EXPECT_EQ(DelProveedor(numero, "-"), "");
                if (QString(asientos) == "SI") {
                    EXPECT_FALSE(AsientoDe(numero, "PROV01").isEmpty());
                    EXPECT_FALSE(AsientoDe(numero, "PROV02").isEmpty());
                    EXPECT_NE(AsientoDe(numero, "PROV01"), AsientoDe(numero, "PROV02"));
                }
            }
        }
    }
    Configurar("AsientosXStock", "NO");
    Cerrar();
    // A supplier's code is compared as the database compares it: case and trailing blanks aside (the same supplier's
    // note, refused), leading blanks kept (a right-aligned code is another supplier's).
    for (const bool texto : {false, true}) {
        const QString numero = NumeroEntrada(++n);
        SCOPED_TRACE(texto ? "texto" : "directo");
        EXPECT_EQ(Recibir(kA, numero, "O'Brien", "3", texto), "ok");
        EXPECT_EQ(Recibir(kB, numero, "o'BRIEN  ", "4", texto), Rechazo(Recepcion(numero, "o'BRIEN"), kYaGrabado));
        EXPECT_EQ(Recibir(kB, numero, "  O'Brien", "5", texto), "ok");
        EXPECT_EQ(DelProveedor(numero, "O'Brien") + "|" + DelProveedor(numero, "  O'Brien"), "1:3.0|1:5.0");
    }
    const QString numero = NumeroEntrada(++n);
    for (const char* proveedor : {"PROV01", "PROV02", "PROV01"}) {
        LineasRecepcion("2");
        Posteo p = DeProveedor(numero, proveedor, true);
        ASSERT_TRUE(PostearEn(kA, p));
    }
    ASSERT_TRUE(CorrerLote(kA, {}, true).fallo);
    EXPECT_EQ(UltimoMensaje(), Rechazo(Recepcion(numero, "PROV01"), "este mismo lote de sentencias lo graba dos veces"));
    for (const char* proveedor : {"PROV01", "PROV02"}) {
        LineasRecepcion("2");
        Posteo p = DeProveedor(numero, proveedor, true);
        ASSERT_TRUE(PostearEn(kA, p));
    }
    EXPECT_FALSE(CorrerLote(kA, {}, true).fallo);
    EXPECT_EQ(DelProveedor(numero, "PROV01") + "|" + DelProveedor(numero, "PROV02"), "1:2.0|1:2.0");
}

// Each supplier's note of one number is loaded, saved again, deleted and voided on its own: a save of one changes no
// mark of the other, a delete or void of one refuses only its own stale save, and the other's rows stay as they were.
// A save that names no supplier saves the one its window loaded.
TEST_F(ClaveComprobante, CadaProveedorCargaGuardaBorraYAnulaElSuyo) {
    int n = 200;
    for (const char* asientos : {"NO", "SI"}) {
        for (const bool texto : {false, true}) {
            const QString numero = NumeroEntrada(++n);
            SCOPED_TRACE(QStringLiteral("AsientosXStock %1, %2").arg(asientos, texto ? "texto" : "directo").toStdString());
            Configurar("AsientosXStock", asientos);
            Cerrar();
            Cabeceras(numero, {"PROV01", "PROV02"});
            ASSERT_EQ(Recibir(kA, numero, "PROV01", "5", false), "ok");
            ASSERT_EQ(Recibir(kA, numero, "PROV02", "5", false), "ok");
            Cerrar();
            ASSERT_NO_FATAL_FAILURE(CargarCompra(kA, numero, "PROV01"));
            ASSERT_NO_FATAL_FAILURE(CargarCompra(kB, numero, "PROV02"));
            EXPECT_EQ(GuardarCompra(kA, numero, "PROV01", "6", texto), "ok");
            EXPECT_EQ(GuardarCompra(kB, numero, "PROV02", "7", texto), "ok");
            EXPECT_EQ(GuardarCompra(kB, numero, "PROV02", "8", texto, false), "ok");
            EXPECT_EQ(DelProveedor(numero, "PROV01") + "|" + DelProveedor(numero, "PROV02"), "1:6.0|1:8.0");
            if (QString(asientos) == "SI") {
                EXPECT_TRUE(AsientoDe(numero, "PROV01").endsWith(" x2")) << AsientoDe(numero, "PROV01").toStdString();
                EXPECT_TRUE(AsientoDe(numero, "PROV02").endsWith(" x2")) << AsientoDe(numero, "PROV02").toStdString();
            }

            // Another workstation deletes PROV02's note: its stale save is refused, PROV01's goes on.
            EjecutarSqlite("DELETE FROM C_MV_CPTE WHERE TC = ' RMC' AND IDCOMPROBANTE = '" + numero + "' AND CUENTA = 'PROV02'");
            for (const QString& s : {QuitarFilas(numero, "PROV02"), QuitarAsiento(numero, "PROV02")}) EjecutarSqlite(s);
            EXPECT_EQ(GuardarCompra(kB, numero, "PROV02", "9", texto),
                      Rechazo(Recepcion(numero, "PROV02"),
                              "otra ventana o estación lo borró después de que se cargó en esta ventana"));
            EXPECT_EQ(GuardarCompra(kA, numero, "PROV01", "10", texto), "ok");
            // And voids PROV01's: its stale save is refused.
            EjecutarSqlite("UPDATE C_MV_CPTE SET ANULADA = 1 WHERE TC = ' RMC' AND IDCOMPROBANTE = '" + numero +
                           "' AND CUENTA = 'PROV01'");
            for (const QString& s : {QuitarFilas(numero, "PROV01"), QuitarAsiento(numero, "PROV01")}) EjecutarSqlite(s);
            EXPECT_EQ(GuardarCompra(kA, numero, "PROV01", "11", texto),
                      Rechazo(Recepcion(numero, "PROV01"),
                              "otra ventana o estación lo anuló después de que se cargó en esta ventana"));
            EXPECT_EQ(DelProveedor(numero, "PROV01") + "|" + DelProveedor(numero, "PROV02"), "|");
            EXPECT_EQ(AsientoDe(numero, "PROV01") + AsientoDe(numero, "PROV02"), "");
        }
    }
}

// Station 2 loads a delivery note; station 1 deletes it and enters a note again under its number (another customer,
// its stock posted); station 2's save is refused, naming the note, in every mode, entries on and off, whether the
// deleted note had a save mark or not: the note stored is not the one it loaded. Loaded again, it saves.
TEST_F(ClaveComprobante, UnComprobanteBorradoYVueltoAIngresarNoTomaUnaGrabacionVieja) {
    const QString numero = "006700000003R";
    const QString quitarAsiento = "DELETE FROM MV_ASIENTOS WHERE TC = '  RM' AND SUCURSAL = '0067' AND NUMERO = '00000003' "
                                  "AND LETRA = 'R'";
    for (const char* asientos : {"NO", "SI"}) {
        for (const bool conMarca : {false, true}) {
            for (const bool ingresoTexto : {false, true}) {
                for (const bool texto : {false, true}) {
                    SCOPED_TRACE(QStringLiteral("AsientosXStock %1, %2 marca, ingresado %3, guardado %4")
                                     .arg(asientos, conMarca ? "con" : "sin", ingresoTexto ? "como texto" : "directo",
                                          texto ? "como texto" : "directo")
                                     .toStdString());
                    Configurar("AsientosXStock", asientos);
                    EjecutarSqlite(quitarAsiento);
                    ASSERT_NO_FATAL_FAILURE(NotaCargable(numero, conMarca));
                    ASSERT_NO_FATAL_FAILURE(CargarEn(kB, numero));
                    // Station 1: the note deleted, and a note entered under its number.
                    for (const char* tabla : {"V_MV_CPTE", "V_MV_CPTEINSUMOS"})
                        EjecutarSqlite(QStringLiteral("DELETE FROM %1 WHERE TC = '  RM' AND IDCOMPROBANTE = '%2'").arg(tabla, numero));
                    EjecutarSqlite(BorrarStock(numero));
                    EjecutarSqlite(quitarAsiento);
                    EjecutarSqlite("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IdComplemento, CUENTA, ID, Cotizacion, "
                                   "Condicioniva) VALUES ('  RM', '" + numero + "', 0, 'C2', 1, 1, '1')");
                    CargarLineas("11");
                    Posteo nueva;
                    nueva.suc = numero;
                    nueva.texto = ingresoTexto;
                    ASSERT_TRUE(PostearEn(kA, nueva)) << UltimoMensaje().toStdString();
                    if (ingresoTexto) {
                        ASSERT_FALSE(CorrerLote(kA, {}, true).fallo) << UltimoMensaje().toStdString();
                    }
                    const QString guardado = Movimientos("  RM", numero, "CAJA1");
                    ASSERT_EQ(guardado, "1:-11.0");
                    // Station 2 saves what it loaded.
                    EXPECT_EQ(GuardarCargada(kB, numero, "12", texto, {}, {quitarAsiento}),
                              Rechazo("RM 0067-00000003-R", kOtraVezIngresado));
                    EXPECT_EQ(Movimientos("  RM", numero, "CAJA1"), guardado);
                    ASSERT_NO_FATAL_FAILURE(CargarEn(kB, numero));
                    EXPECT_EQ(GuardarCargada(kB, numero, "12", texto, {}, {quitarAsiento}), "ok");
                    EXPECT_EQ(Movimientos("  RM", numero, "CAJA1"), "1:-12.0");
                }
            }
        }
    }
}

// Vouchers stored before the supplier was kept (rows without one) post as they did: another posting of the number is
// refused, whatever supplier it names (they may be its own); the window that loads one supplier's header saves it
// again over them, its rows its supplier's from then on, and another supplier's note of the number then posts.
TEST_F(ClaveComprobante, UnComprobanteGuardadoAntesSeGuardaComoAntes) {
    Configurar("AsientosXStock", "NO");
    const QString numero = NumeroEntrada(300);
    Cabeceras(numero, {"PROV01"});
    EjecutarSqlite("INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, IdArticulo, Cantidad) VALUES (' RMC', '" + numero +
                   "', 1, printf('%25s', 'CAJA1'), 5)");
    for (const char* proveedor : {"PROV01", "PROV02"})
        EXPECT_EQ(Recibir(kA, numero, proveedor, "3", false), Rechazo(Recepcion(numero, proveedor), kYaGrabado));
    ASSERT_NO_FATAL_FAILURE(CargarCompra(kB, numero, "PROV01"));
    LineasRecepcion("6");
    EXPECT_EQ(GuardarOtraVez(kB, DeProveedor(numero, "PROV01", false),
                             {"DELETE FROM V_MV_STOCK WHERE TC = ' RMC' AND IdComprobante = '" + numero + "'"}),
              "ok");
    EXPECT_EQ(Recibir(kA, numero, "PROV02", "4", false), "ok");
    EXPECT_EQ(DelProveedor(numero, "PROV01") + "|" + DelProveedor(numero, "PROV02") + "|" + DelProveedor(numero, "-"),
              "1:6.0|1:4.0|");
}

// A company file made before the supplier and the marks were kept (no CuentaCpte, no V_MV_MARCA_CPTE), or one given
// only some of them, works as it did: postings write no supplier, a number is stored once whatever the supplier, and a
// loaded note's save mark is its reservation row's holder, so a stale save after another window's is still refused.
TEST_F(ClaveComprobante, UnArchivoDeAntesTrabajaComoAntes) {
    const QString sinStock = "ALTER TABLE V_MV_STOCK DROP COLUMN CuentaCpte",
                  sinAsientos = "ALTER TABLE MV_ASIENTOS DROP COLUMN CuentaCpte", sinMarcas = "DROP TABLE V_MV_MARCA_CPTE";
    const QStringList faltan[] = {{sinStock, sinAsientos, sinMarcas}, {sinStock}, {sinAsientos}, {sinMarcas}};
    for (const QStringList& quitar : faltan) {
        SCOPED_TRACE(quitar.join("; ").toStdString());
        if (&quitar != faltan) {
            TearDown();
            SetUp();
        }
        ASSERT_NO_FATAL_FAILURE(TrabajaComoAntes(quitar));
    }
}

void ClaveComprobante::TrabajaComoAntes(const QStringList& quitar) {
    for (const QString& s : quitar) {
        QString error;
        ASSERT_TRUE(Base().EjecutarSqlite(s, &error)) << s.toStdString() << ": " << error.toStdString();
    }
    for (const char* asientos : {"NO", "SI"}) {
        SCOPED_TRACE(std::string("AsientosXStock ") + asientos);
        Configurar("AsientosXStock", asientos);
        Cerrar();
        const QString numero = NumeroEntrada(QString(asientos) == "SI" ? 401 : 400);
        EXPECT_EQ(Recibir(kA, numero, "PROV01", "3", false), "ok");
        const QString otro = Recibir(kB, numero, "PROV02", "4", true);
        EXPECT_TRUE(otro == Rechazo(grabacion::NombreComprobante("RMC", numero), kYaGrabado) ||
                    otro.startsWith("El comprobante ya ha Sido Cargado. Asiento "))
            << otro.toStdString();
        EXPECT_EQ(Movimientos(" RMC", numero), "1:3.0");
    }
    Configurar("AsientosXStock", "NO");
    const QString nota = "000700000001R";
    ASSERT_NO_FATAL_FAILURE(NotaCargable(nota, true));
    ASSERT_NO_FATAL_FAILURE(CargarEn(kA, nota));
    ASSERT_NO_FATAL_FAILURE(CargarEn(kB, nota));
    EXPECT_EQ(GuardarCargada(kA, nota, "6", true), "ok");
    EXPECT_EQ(GuardarCargada(kB, nota, "7", false),
              Rechazo("RM 0007-00000001-R", "otra ventana o estación lo grabó después de que se cargó en esta ventana. "
                                            "Cárguelo de nuevo para ver lo que quedó grabado"));
    EXPECT_EQ(Movimientos("  RM", nota, "CAJA1"), "1:-6.0");
    EXPECT_NE(Valor("SELECT USUARIO FROM V_MV_CTROL_CPTE WHERE TC = '  RM' AND NUMERO = '00000001'").toString(),
              "PC9|eva|@5716#3");
}

}  // namespace
