#pragma once
// A control array: controls of one name reached by their Index (which need not be contiguous), and by
// their DataField. Iteration runs in Index order.
#include "platform/ControlesBase.h"

#include <QPointer>
#include <map>
#include <vector>

template <class T>
class ArregloControles {
public:
    ArregloControles() = default;
    explicit ArregloControles(QString nombre) : nombre_(std::move(nombre)) {}

    // Adds a control under an index (sets its Index and, when the array has one, its name).
    T* Agregar(T* control, int indice) {
        if (elementos_.count(indice))
            throw ErrorVB(ErrNum::ValorPropiedadNoValido,
                          QStringLiteral("Ya existe el elemento %1 de %2").arg(indice).arg(nombre_));
        control->Index(indice);
        if (!nombre_.isEmpty())
            control->Name(nombre_);
        elementos_[indice] = control;
        return control;
    }

    // The element; ErrorVB 340 when there is none.
    T& operator()(int indice) const {
        T* c = Elemento(indice);
        if (!c)
            throw ErrorVB(ErrCtl::ElementoInexistente,
                          QStringLiteral("El elemento %1 de la matriz de controles '%2' no existe").arg(indice).arg(nombre_));
        return *c;
    }
    T* Elemento(int indice) const {
        auto it = elementos_.find(indice);
        return it == elementos_.end() ? nullptr : it->second.data();
    }
    bool Existe(int indice) const { return Elemento(indice) != nullptr; }

    int Count() const { return static_cast<int>(elementos_.size()); }
    int LBound() const { return elementos_.empty() ? 0 : elementos_.begin()->first; }
    int UBound() const { return elementos_.empty() ? -1 : elementos_.rbegin()->first; }
    std::vector<int> Indices() const {
        std::vector<int> r;
        for (const auto& [i, c] : elementos_)
            if (c)
                r.push_back(i);
        return r;
    }

    // Index of the element whose DataField, trimmed, equals the name (case ignored); -1 when none.
    int IndicePorDataField(const QString& campo) const {
        const QString buscado = campo.trimmed();
        for (const auto& [i, c] : elementos_)
            if (c && c->DataField().trimmed().compare(buscado, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    T* PorDataField(const QString& campo) const {
        const int i = IndicePorDataField(campo);
        return i < 0 ? nullptr : Elemento(i);
    }

    // Elements in Index order.
    std::vector<T*> Elementos() const {
        std::vector<T*> r;
        for (const auto& [i, c] : elementos_)
            if (c)
                r.push_back(c.data());
        return r;
    }
    auto begin() const { return Iterador{elementos_.begin(), elementos_.end()}; }
    auto end() const { return Iterador{elementos_.end(), elementos_.end()}; }

private:
    using Mapa = std::map<int, QPointer<T>>;
    struct Iterador {
        typename Mapa::const_iterator it, fin;
        T* operator*() const { return it->second.data(); }
        Iterador& operator++() {
            ++it;
            return *this;
        }
        bool operator!=(const Iterador& o) const { return it != o.it; }
    };
    QString nombre_;
    Mapa elementos_;
};
