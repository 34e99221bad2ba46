#include "platform/EnumVariant.h"

#include "platform/EnumSnapshot.h"

namespace {

struct VariantItems {
    using Interface = IEnumVARIANT;
    static constexpr const IID& iid = IID_IEnumVARIANT;
    using Item = _variant_t;
    using Out = VARIANT;

    static HRESULT Copy(const Item& item, Out& out)
    {
        VariantInit(&out);
        return VariantCopy(&out, &item);
    }
    static void Clear(Out& out) { VariantClear(&out); }
};

}  // namespace

IEnumVARIANT* CreateEnumVariant(std::vector<_variant_t> items)
{
    return CEnumSnapshot<VariantItems>::Create(std::move(items));
}
