#pragma once
// A result set read whole when it is opened: the record count is known, any number can be open at
// once on one connection, and moving around never goes back to the database.
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

// Field type codes of the original data layer, as callers test them.
namespace TipoCampo {
constexpr int SmallInt = 2, Integer = 3, Single = 4, Double = 5, Currency = 6, Date = 7, Boolean = 11,
              TinyInt = 16, UnsignedTinyInt = 17, BigInt = 20, Binary = 128, Char = 129, WChar = 130,
              Numeric = 131, DBDate = 133, DBTime = 134, DBTimeStamp = 135, VarChar = 200, LongVarChar = 201,
              VarWChar = 202, LongVarWChar = 203, VarBinary = 204, LongVarBinary = 205;
}

// Positions reported by AbsolutePosition when not on a row.
namespace PosicionRegistro {
constexpr long Desconocida = -1, Bof = -2, Eof = -3;
}

struct CampoRecordset {
    QString Nombre;
    int Tipo = TipoCampo::VarWChar;   // TipoCampo code
    long TamanoDefinido = 0;          // declared width (characters for texts, bytes otherwise)
    QString TipoDeclarado;            // the engine's own type name, when known
};

// Field descriptions that recordsets of one kept statement share (read once, never changed).
using CamposCompartidos = std::shared_ptr<const std::vector<CampoRecordset>>;

class Recordset {
public:
    Recordset() = default;

    bool Abierto() const { return abierto_; }
    void Cerrar();

    long RecordCount() const { return abierto_ ? static_cast<long>(filas_.size()) : 0; }
    bool Bof() const { return !abierto_ || filas_.empty() || pos_ < 0; }
    bool Eof() const { return !abierto_ || filas_.empty() || pos_ >= static_cast<long>(filas_.size()); }
    bool HayFila() const { return !Bof() && !Eof(); }

    // Moving past either end is an error (3021), as is reading a field there.
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    // 1-based; PosicionRegistro::Bof / Eof when off the rows.
    long AbsolutePosition() const;
    void SetAbsolutePosition(long posicion);

    int FieldCount() const { return static_cast<int>(Campos().size()); }
    const CampoRecordset& Campo(int indice) const;
    const std::vector<CampoRecordset>& Campos() const { return campos_ ? *campos_ : sinCampos(); }
    // Index of a field by name, case ignored (the first when several share it); -1 when none.
    int IndiceCampo(const QString& nombre) const;
    bool ExisteCampo(const QString& nombre) const { return IndiceCampo(nombre) >= 0; }

    // The value of the current row: a null QVariant for a database NULL. An unknown name or index
    // throws ErrorVB 3265. Decimal columns come as exact text ("12.5"), flags as 0/1.
    QVariant Valor(int indice) const;
    QVariant Valor(const QString& nombre) const;
    bool EsNulo(const QString& nombre) const { return Valor(nombre).isNull(); }
    // Null-safe text of a value: "" for NULL.
    QString Texto(const QString& nombre) const;
    QString Texto(int indice) const;

    int TipoCursor() const { return tipoCursor_; }
    int TipoBloqueo() const { return tipoBloqueo_; }

    // Filled by AccesoDatos.
    void Abrir(std::vector<CampoRecordset> campos, std::vector<std::vector<QVariant>> filas, int tipoCursor = 0,
               int tipoBloqueo = 1);
    void Abrir(CamposCompartidos campos, std::vector<std::vector<QVariant>> filas, int tipoCursor = 0,
               int tipoBloqueo = 1);

private:
    void exigirFila() const;
    static const std::vector<CampoRecordset>& sinCampos();

    bool abierto_ = false;
    CamposCompartidos campos_;
    std::vector<std::vector<QVariant>> filas_;
    long pos_ = 0;
    int tipoCursor_ = 0;
    int tipoBloqueo_ = 1;
};

// Null-safe text of a value ("" for NULL; flags "0"/"1"; whole doubles without ".0").
QString TextoDeValor(const QVariant& v);
