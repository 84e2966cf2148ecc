#pragma once
// Stock balances: of an article in a unit and deposit here; by lot, serial and position, the voucher
// class's ObtieneStock family (vouchers/stock/ClsCmnCptes_Saldos.cpp).
#include <QString>

// The balance of an article in a unit and deposit (all deposits when the deposit is blank).
double ControlStock(const QString& deposito, const QString& articulo, const QString& unidad);
