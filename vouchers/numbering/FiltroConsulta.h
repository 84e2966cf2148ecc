#pragma once
// The condition a caller puts on the voucher lookup: a column of the looked-up source, an operator and a
// value that reaches the statement only as a bound parameter. Beside the class's declaration, which takes
// it; CondicionConsultaSql is in vouchers/detail/ConsultaComprobante.cpp.
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <vector>

struct CondicionConsulta {
    enum class Operador { Igual, Distinto, Menor, MenorOIgual, Mayor, MayorOIgual, EsNulo, NoEsNulo, Contiene };
    QString Columna;   // a plain column name; a leading word WHERE is dropped
    Operador Op = Operador::Igual;
    QVariant Valor;    // Contiene: the text to find anywhere, its wildcards taken literally
};
using FiltroConsulta = std::vector<CondicionConsulta>;

// The conditions joined by " AND " with "?" for their values, appended to `parametros` in order; "" for
// an empty filter. ErrorVB 5 for a column that is not a plain name.
QString CondicionConsultaSql(const FiltroConsulta& filtro, QVariantList& parametros);

