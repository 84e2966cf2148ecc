// Re-pricing on the demo database. Relvanta 2 is open on the wholesale group with 1021 to 1030 stored at
// their price of list 0003 (0004 for 1030, which 0003 lacks); since it was stored, insert offer 104 of 0003
// (1110) applies to 1025. Relvanta 1 is finalized.
#include "PruebaInsercionMasiva.h"

#include "survey/ActualizaPrecios.h"

using namespace prueba_masiva;

namespace {

// Overwrites the stored price of one article of relvanta 2. The comparison trims IdArticulo
// because stored codes are right-aligned to 25 characters. For example, Precio("1021", 1) sets
// that row's Precio to 1.
QString Precio(const QString& articulo, int precio) {
    return QStringLiteral("UPDATE V_MV_RELVANTA SET Precio = %2 WHERE IdRelvanta = 2 AND trim(IdArticulo) = '%1';")
        .arg(articulo)
        .arg(precio);
}

}   // namespace

class ActualizaPrecios : public PruebaMasiva {
protected:
    // Relvanta 2 as the run sees it: the wholesale group, with the load date two days back, so
    // offers must cover that date and not only today.
    RelvantaDestino Relvanta2() const { return Destino(2, GrupoMayorista(), QDate::currentDate().addDays(-2)); }

    // Precio1 of the article's row in a list, read straight from the table.
    Moneda PrecioDeLista(const QString& lista, const QString& articulo) {
        // Goes straight to V_MA_PRECIOS, not through the price lookup, so the expected value does
        // not depend on the code being tested.
        Recordset rs;
        gDatos().ObtenerRecordset(QStringLiteral("SELECT Precio1 FROM V_MA_PRECIOS WHERE IDLISTA = ? AND "
                                                 "TIPOLISTA = 'V' AND trim(IDARTICULO) = ?"),
                                  {lista, articulo}, rs);
        // A missing list row gives a default Moneda, which a real price will not equal.
        return rs.HayFila() ? gUtil().TextoAImporte(rs.Texto(0)) : Moneda();
    }
};

TEST_F(ActualizaPrecios, ActualizaLosPreciosQueCambiaronYNadaMas) {
    // Only 1021 and 1022 start off their list price. 1022 also has an old offer text, a competitor
    // price and a comment, to show what re-pricing rewrites and what it leaves alone.
    PrepararDemo({Precio(QStringLiteral("1021"), 1), Precio(QStringLiteral("1022"), 1),
                  QStringLiteral("UPDATE V_MV_RELVANTA SET DatosOferta = 'vieja', Relvanta3 = 77, Comentario = 'ok' "
                                 "WHERE IdRelvanta = 2 AND trim(IdArticulo) = '1022';")});
    const auto antes = FilasPorArticulo(2);
    const ResultadoActualizaPrecios r = ActualizarPreciosRelvanta(Relvanta2(), totales_);

    // The run completes, so the confirmation question was accepted; the box check at the end shows
    // it was asked.
    EXPECT_EQ(r.Estado, EstadoActualizaPrecios::Completa);
    EXPECT_EQ(r.Filas, 10);
    // 10 rows less the 3 that change: 1021 and 1022 by price, and 1025 by the insert offer that
    // appeared after it was stored.
    EXPECT_EQ(r.SinCambio, 7);
    EXPECT_TRUE(r.Fallidos.empty());
    QStringList cambiados;
    for (const PrecioActualizado& p : r.Actualizados)
        cambiados << p.IdArticulo.trimmed();
    EXPECT_EQ(cambiados, (QStringList{"1021", "1022", "1025"}));

    auto despues = FilasPorArticulo(2);
    EXPECT_EQ(despues["1021"].precio, PrecioDeLista(QStringLiteral("0003"), QStringLiteral("1021")));
    EXPECT_EQ(despues["1022"].precio, PrecioDeLista(QStringLiteral("0003"), QStringLiteral("1022")));
    // The list price of 1022 carries no offer, so the old "vieja" text is cleared together with
    // the price.
    EXPECT_EQ(despues["1022"].datosOferta, QString());
    // 1110 is the price of insert offer 104 on list 0003, and it replaces the list price for 1025.
    EXPECT_EQ(despues["1025"].precio, M("1110"));
    EXPECT_TRUE(despues["1025"].datosOferta.startsWith(QStringLiteral("Precio de Oferta: Insert =104 Vigencia=")));
    // 0003 has no row for 1030, so the group falls back to list 0004.
    EXPECT_EQ(despues["1030"].precio, PrecioDeLista(QStringLiteral("0004"), QStringLiteral("1030")));
    // Competitor prices, comments and the rows' identity are not touched.
    for (const auto& [articulo, f] : antes) {
        EXPECT_EQ(despues[articulo].id, f.id);
        EXPECT_EQ(despues[articulo].r1, f.r1) << articulo.toStdString();
        EXPECT_EQ(despues[articulo].r2, f.r2);
        EXPECT_EQ(despues[articulo].r3, f.r3);
        EXPECT_EQ(despues[articulo].comentario, f.comentario);
    }
    EXPECT_EQ(despues["1022"].r3, M("77"));

    ASSERT_EQ(Mensajes().size(), 2u);
    EXPECT_EQ(Mensajes()[0].texto, TextosActualizaPrecios::Pregunta);
    EXPECT_EQ(Mensajes()[0].titulo, TextosActualizaPrecios::TituloPregunta);
    // The question offers Yes and No, with Yes as the default button.
    EXPECT_EQ(Mensajes()[0].estilo, vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton1);
    EXPECT_TRUE(Mensajes()[1].texto.startsWith(TextosActualizaPrecios::Finalizado));
    EXPECT_EQ(Mensajes()[1].titulo, TextosActualizaPrecios::TituloFinalizado);
    // 0x70 keeps only the icon bits of a VB message style, so this checks the icon and ignores the
    // buttons.
    EXPECT_EQ(Mensajes()[1].estilo & 0x70, vb::vbInformation);
}

// A single list: the offer text follows the price (a list offer, an insert offer, none).
TEST_F(ActualizaPrecios, EnUnaListaLaOfertaAcompanaAlPrecio) {
    // Relvanta 5 on list 0001 holds three rows: 1001 at a wrong price, 1003 at its right price
    // with no offer text, and 1002 with a stale offer text.
    PrepararDemo(
        {QStringLiteral("INSERT INTO V_MV_RELVANTA (IdArticulo, Precio, IdRelvanta, Fechacarga, IdLista, Finalizado, "
                        "DatosOferta) VALUES"
                        " (printf('%25s', '1001'), 1, 5, date('now'), '0001', 0, ''),"
                        " (printf('%25s', '1003'), 810, 5, date('now'), '0001', 0, ''),"
                        " (printf('%25s', '1002'), 2580, 5, date('now'), '0001', 0, 'Precio de Oferta: vencida');")});
    const ResultadoActualizaPrecios r = ActualizarPreciosRelvanta(Destino(5, Lista0001()), totales_);
    // All three count as updated, though 1003 and 1002 keep their price: a change in the offer
    // text alone is enough.
    EXPECT_EQ(r.Actualizados.size(), 3u);
    auto filas = FilasPorArticulo(5);
    // 3570 is the list offer price of 1001, and its text starts with "Vigencia=", the form used
    // for a list offer.
    EXPECT_EQ(filas["1001"].precio, M("3570"));
    EXPECT_TRUE(filas["1001"].datosOferta.startsWith(QStringLiteral("Precio de Oferta: Vigencia= ")));
    // 1003 keeps 810 but gains the text of insert offer 101, so the price and its offer text
    // always come from the same lookup.
    EXPECT_EQ(filas["1003"].precio, M("810"));
    EXPECT_TRUE(filas["1003"].datosOferta.startsWith(QStringLiteral("Precio de Oferta: Insert =101")));
    // 1002's price is right, but its offer no longer applies, so only the text is cleared.
    EXPECT_EQ(filas["1002"].precio, M("2580"));
    EXPECT_EQ(filas["1002"].datosOferta, QString());
}

// A run reads which articles have offers once per list: an offer still reaches its article when the codes
// differ only as the database ignores (case, trailing blanks, letters beyond ASCII), and one without offer
// keeps the list price.
TEST_F(ActualizaPrecios, LasOfertasLleganConElCodigoComoLoComparaLaBase) {
    // Quotes a code right-aligned to 25 characters, the width the tables store. For example, "AB1"
    // becomes 22 blanks followed by AB1, inside apostrophes.
    auto cod = [](const char* c) { return QStringLiteral("'%1'").arg(QString::fromUtf8(c).rightJustified(25)); };
    QStringList textos;
    // Four articles at list price 100 with second price 70. Only CD1 gets a list-offer window from
    // yesterday to tomorrow.
    for (const char* a : {"AB1", "ÑU1", "CD1", "EF1"}) {
        textos << QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, Descripcion, presentacion, EnComodato, "
                                 "PRECIO1, Moneda) VALUES (%1, 'X', 'UN', 0, 100, '1');").arg(cod(a))
               << QStringLiteral("INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, NOMBRE, IdMoneda, coniva, "
                                 "Precio1, Precio2, FHOFERTADESDE, FHOFERTAHASTA) VALUES ('0001', 'V', %1, 'L', '1', 0, "
                                 "100, 70, %2);")
                      .arg(cod(a), qstrcmp(a, "CD1") == 0 ? QStringLiteral("date('now', '-1 day'), date('now', '+1 day')")
                                                          : QStringLiteral("NULL, NULL"));
    }
    // Stored as typed elsewhere: lower case, with blanks after the code.
    textos << QStringLiteral("INSERT INTO V_MV_INSERT (idinsert, IDARTICULO, VIGENCIADESDE, VIGENCIAHASTA, FINALIZADO, "
                             "IDLISTA, GRUPO, PrecioOferta) VALUES (901, %1 || '   ', date('now', '-1 day'), "
                             "date('now', '+1 day'), 1, '0001', NULL, 55), (902, %2, date('now', '-1 day'), "
                             "date('now', '+1 day'), 1, '0001', NULL, 66);")
                  .arg(cod("ab1"), cod("ñu1"))
           << QStringLiteral("INSERT INTO V_MV_RELVANTA (IdArticulo, Precio, IdRelvanta, Fechacarga, IdLista, Finalizado, "
                             "DatosOferta) VALUES (%1, 1, 5, date('now'), '0001', 0, ''), (%2, 1, 5, date('now'), '0001', "
                             "0, ''), (%3, 1, 5, date('now'), '0001', 0, ''), (%4, 1, 5, date('now'), '0001', 0, '');")
                  .arg(cod("AB1"), cod("ÑU1"), cod("cd1"), cod("EF1"));
    // The insert offers use "ab1" with trailing blanks and "ñu1", while the relvanta rows use
    // "AB1", "ÑU1", "cd1" and "EF1". Each pair differs only by case or trailing blanks.
    PrepararDemo(textos);
    const ResultadoActualizaPrecios r = ActualizarPreciosRelvanta(Destino(5, Lista0001()), totales_);
    EXPECT_EQ(r.Actualizados.size(), 4u);
    EXPECT_TRUE(r.Fallidos.empty());
    auto filas = FilasPorArticulo(5);
    // The 55 of insert 901 reaches AB1 although the offer row is lower case and padded.
    EXPECT_EQ(filas["AB1"].precio, M("55"));
    EXPECT_TRUE(filas["AB1"].datosOferta.startsWith(QStringLiteral("Precio de Oferta: Insert =901")));
    // The 66 of insert 902 reaches ÑU1 across a non-ASCII case difference.
    EXPECT_EQ(filas[QStringLiteral("ÑU1")].precio, M("66"));
    EXPECT_TRUE(filas[QStringLiteral("ÑU1")].datosOferta.startsWith(QStringLiteral("Precio de Oferta: Insert =902")));
    // The lower-case row cd1 still finds CD1's list offer, priced at 70.
    EXPECT_EQ(filas["cd1"].precio, M("70"));
    EXPECT_TRUE(filas["cd1"].datosOferta.startsWith(QStringLiteral("Precio de Oferta: Vigencia= ")));
    // EF1 has no offer, so it takes the list price 100 and an empty offer text.
    EXPECT_EQ(filas["EF1"].precio, M("100"));
    EXPECT_EQ(filas["EF1"].datosOferta, QString());
}

// An offer of 1023 without price makes its lookup fail: that row keeps its stored price and is listed; the
// rest are re-priced. A row without article is left as it is.
TEST_F(ActualizaPrecios, UnaFilaCuyaBusquedaFallaQuedaIgual) {
    // Offer 900 covers 1023 on list 0003 with a NULL price, which makes that article's lookup
    // fail. A row with an empty article is added as well.
    PrepararDemo({Precio(QStringLiteral("1021"), 1), Precio(QStringLiteral("1023"), 1),
                  QStringLiteral("INSERT INTO V_MV_INSERT (idinsert, IDARTICULO, VIGENCIADESDE, VIGENCIAHASTA, "
                                 "FINALIZADO, IDLISTA, GRUPO, PrecioOferta) VALUES (900, printf('%25s', '1023'), "
                                 "date('now', '-20 days'), date('now', '+20 days'), 1, '0003', NULL, NULL);"),
                  QStringLiteral("INSERT INTO V_MV_RELVANTA (IdArticulo, Precio, IdRelvanta, Finalizado) "
                                 "VALUES ('', 5, 2, 0);")});
    const ResultadoActualizaPrecios r = ActualizarPreciosRelvanta(Relvanta2(), totales_);

    EXPECT_EQ(r.Estado, EstadoActualizaPrecios::Completa);
    // The row without an article is counted apart and not looked up.
    EXPECT_EQ(r.SinArticulo, 1);
    ASSERT_EQ(r.Fallidos.size(), 1u);
    EXPECT_EQ(r.Fallidos[0].IdArticulo, QStringLiteral("1023"));
    auto filas = FilasPorArticulo(2);
    // The failed row keeps the 1 it was given rather than being written with a guessed price.
    EXPECT_EQ(filas["1023"].precio, M("1"));
    EXPECT_EQ(filas["1021"].precio, PrecioDeLista(QStringLiteral("0003"), QStringLiteral("1021")));
    // The empty article trims to an empty key; its 5 shows that the row was not touched.
    EXPECT_EQ(filas[QString()].precio, M("5"));
    // No error box for the row: it is listed in the closing message.
    ASSERT_EQ(Mensajes().size(), 2u);
    EXPECT_TRUE(Mensajes()[1].texto.contains(QStringLiteral("Quedaron sin actualizar 1 filas:")));
    EXPECT_TRUE(Mensajes()[1].texto.contains(QStringLiteral("1023: ")));
}

TEST_F(ActualizaPrecios, SeRechazaFinalizadaOSinLista) {
    // Every row of relvanta 1 and 2 is set to 1, so any write by a rejected run would show.
    PrepararDemo({QStringLiteral("UPDATE V_MV_RELVANTA SET Precio = 1 WHERE IdRelvanta IN (1, 2);")});
    const struct {
        RelvantaDestino relvanta;
        QString mensaje;
    } casos[] = {
        {Destino(1, Lista0001()), TextosActualizaPrecios::Finalizada},
        {Destino(2, SinLista()), TextosInsercion::SinLista},
        {Destino(0, GrupoMayorista()), TextosActualizaPrecios::NumeroInvalido},
    };
    for (const auto& c : casos) {
        // Cleared before each case, so each one must show exactly one box by itself.
        LimpiarMensajes();
        const ResultadoActualizaPrecios r = ActualizarPreciosRelvanta(c.relvanta, totales_);
        // The three rejections are: relvanta 1 is finalized, the no-list entry gives no list, and
        // number 0 is invalid.
        EXPECT_EQ(r.Estado, EstadoActualizaPrecios::Rechazada);
        ASSERT_EQ(Mensajes().size(), 1u);
        EXPECT_EQ(Mensajes()[0].texto, c.mensaje);
        // Masked to the icon bits; 16 is VB's critical icon.
        EXPECT_EQ(Mensajes()[0].estilo & 0x70, vb::vbCritical);
    }
    // After all three rejections, no row of either relvanta moved from 1.
    for (qint32 n : {1, 2})
        for (const FilaLeida& f : Filas(n))
            EXPECT_EQ(f.precio, M("1"));
}

TEST_F(ActualizaPrecios, ResponderNoNoCambiaNada) {
    PrepararDemo({Precio(QStringLiteral("1021"), 1)});
    // The question is answered No, so the run stops before reading any row, and only that box is
    // shown.
    ServicioMensajes::Guionizar({vb::vbNo});
    const ResultadoActualizaPrecios r = ActualizarPreciosRelvanta(Relvanta2(), totales_);
    EXPECT_EQ(r.Estado, EstadoActualizaPrecios::NoConfirmada);
    EXPECT_EQ(Mensajes().size(), 1u);
    EXPECT_EQ(FilasPorArticulo(2)["1021"].precio, M("1"));
}

// Cancelled after four rows (updates three per transaction): those four keep their new prices.
TEST_F(ActualizaPrecios, CancelarConservaLoActualizado) {
    // All ten rows start at 1, so every row the run reaches changes, and the count of rows not at
    // 1 equals the rows written.
    PrepararDemo({QStringLiteral("UPDATE V_MV_RELVANTA SET Precio = 1 WHERE IdRelvanta = 2;")});
    // The first Yes starts the run, and the second confirms the cancel question that the click
    // raises.
    ServicioMensajes::Guionizar({vb::vbYes, vb::vbYes});
    OpcionesActualizaPrecios op;
    op.FilasPorTransaccion = 3;
    // The hook fires after the fourth row. With three rows per transaction, that row sits in an
    // open transaction, and the test expects it to be kept as well.
    op.AlAvanzar = CancelarTras(4);
    const ResultadoActualizaPrecios r = ActualizarPreciosRelvanta(Relvanta2(), totales_, op);

    EXPECT_EQ(r.Estado, EstadoActualizaPrecios::Cancelada);
    EXPECT_EQ(r.Actualizados.size(), 4u);
    int nuevos = 0;
    for (const FilaLeida& f : Filas(2))
        nuevos += f.precio != M("1");
    EXPECT_EQ(nuevos, 4);
    // The cancel question is shown once, and the closing box names the run as cancelled.
    EXPECT_EQ(Contar(TextosInsercion::PreguntaCancelar), 1);
    EXPECT_TRUE(Ultimo()->texto.contains(QStringLiteral("cancelado")));
}

// A row deleted while the run goes on is not written and is listed.
TEST_F(ActualizaPrecios, FilaBorradaEntretantoSeInforma) {
    PrepararDemo({Precio(QStringLiteral("1021"), 1), Precio(QStringLiteral("1029"), 1)});
    OpcionesActualizaPrecios op;
    // When the first row is done, 1029 is deleted using its stored 25-character form, so the later
    // update finds no row.
    op.AlAvanzar = [](int n) {
        if (n == 1)
            gDatos().Ejecutar(QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE IdRelvanta = 2 AND IdArticulo = ?"),
                              {Codigo(1029)});
    };
    const ResultadoActualizaPrecios r = ActualizarPreciosRelvanta(Relvanta2(), totales_, op);
    ASSERT_EQ(r.Fallidos.size(), 1u);
    EXPECT_EQ(r.Fallidos[0].IdArticulo, QStringLiteral("1029"));
    // The row is reported with the fixed "row does not exist" reason, not a database error.
    EXPECT_EQ(r.Fallidos[0].Motivo, TextosActualizaPrecios::FilaInexistente);
    EXPECT_EQ(FilasPorArticulo(2).count(QStringLiteral("1029")), 0u);
}

// A row the database refuses: the error reporter is asked once; Ignore leaves that row and stores the others.
TEST_F(ActualizaPrecios, FilaRechazadaPorLaBaseQuedaIgualYLasDemasSeGuardan) {
    // The trigger aborts any update of 1024, so the database itself refuses that one row.
    PrepararDemo(
        {QStringLiteral("UPDATE V_MV_RELVANTA SET Precio = 1 WHERE IdRelvanta = 2;"),
         QStringLiteral("CREATE TRIGGER NoActualizar1024 BEFORE UPDATE ON V_MV_RELVANTA "
                        "WHEN trim(NEW.IdArticulo) = '1024' BEGIN SELECT RAISE(ABORT, 'no se admite'); END;")});
    // Yes starts the run; Ignore answers the error reporter for 1024, and the run goes on.
    ServicioMensajes::Guionizar({vb::vbYes, vb::vbIgnore});
    const ResultadoActualizaPrecios r = ActualizarPreciosRelvanta(Relvanta2(), totales_);
    EXPECT_EQ(r.Estado, EstadoActualizaPrecios::Completa);
    // Nine of the ten rows are written; only 1024 stays at 1, as the loop below checks row by row.
    EXPECT_EQ(r.Actualizados.size(), 9u);
    ASSERT_EQ(r.Fallidos.size(), 1u);
    EXPECT_EQ(r.Fallidos[0].IdArticulo, QStringLiteral("1024"));
    for (const FilaLeida& f : Filas(2))
        EXPECT_EQ(f.precio == M("1"), f.articulo == QStringLiteral("1024")) << f.articulo.toStdString();
    EXPECT_EQ(Contar(QStringLiteral("Quedaron")), 0);   // the list is inside the closing message
    EXPECT_EQ(Mensajes().size(), 3u);                   // question, error reporter, closing message
}

// Every row ends with the price the own-price lookup gives.
TEST_F(ActualizaPrecios, TodasLasFilasQuedanConElPrecioDeLaBusqueda) {
    // Price 0 and offer text "x" match no lookup, so all ten rows must be rewritten.
    PrepararDemo({QStringLiteral("UPDATE V_MV_RELVANTA SET Precio = 0, DatosOferta = 'x' WHERE IdRelvanta = 2;")});
    const RelvantaDestino d = Relvanta2();
    const ResultadoActualizaPrecios r = ActualizarPreciosRelvanta(d, totales_);
    EXPECT_EQ(r.Actualizados.size(), 10u);
    for (const FilaLeida& f : Filas(2)) {
        // Each stored row must equal a fresh lookup for its own article, in both price and offer
        // text.
        const PrecioPropio p = PrecioEsperado(d, f.articulo);
        EXPECT_EQ(f.precio, p.Precio) << f.articulo.toStdString();
        EXPECT_EQ(f.datosOferta, p.DatosOferta) << f.articulo.toStdString();
    }
}

// Another workstation gives an article an offer between two transactions of the run: the rows priced after
// that write get it, as their own reads in the new snapshot do.
TEST_F(ActualizaPrecios, UnaOfertaNuevaEntreTransaccionesSeVe) {
    PrepararDemo({QStringLiteral("UPDATE V_MV_RELVANTA SET Precio = 1 WHERE IdRelvanta = 2;")});
    OpcionesActualizaPrecios op;
    // Two rows per transaction, so the write at row 4 falls between two transactions.
    op.FilasPorTransaccion = 2;
    // The captured Ejecutar writes through base_, the test's own handle, standing in for another
    // workstation. It gives 1028 a list offer at 5 on 0003 around today.
    op.AlAvanzar = [&](int n) {
        if (n == 4)
            Ejecutar(QStringLiteral("UPDATE V_MA_PRECIOS SET Precio2 = 5, fhofertadesde = date('now', '-5 days'), "
                                    "fhofertahasta = date('now', '+1 days') WHERE IDLISTA = '0003' AND "
                                    "IDARTICULO = printf('%25s', '1028');"));
    };
    const RelvantaDestino d = Relvanta2();
    ActualizarPreciosRelvanta(d, totales_, op);
    // The lookup after the run sees the new offer. The stored row of 1028, priced after the write,
    // must match it.
    const PrecioPropio ahora = BuscaPrecioEnGrupo(Codigo(1028), ProcesoMasivo::SeleccionDe(d.Lista),
                                                  d.Encabezado.FechaCarga, d.Clases, totales_);
    ASSERT_TRUE(ahora.HayOferta);
    const FilaLeida f = FilasPorArticulo(2).at(QStringLiteral("1028"));
    EXPECT_EQ(f.precio, ahora.Precio);
    EXPECT_EQ(f.datosOferta, ahora.DatosOferta);
}
