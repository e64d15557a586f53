/*
 * Builds the fixed rows of the withdrawal forms and the list of withdrawal types. The Alipay form
 * and the plain form share one amount row.
 */
#include "earnings/CashItems.h"

#include "accounts/MUser.h"
#include "proto/IncomeValues.h"

namespace tvk {

namespace {

CashCellItem amountItem() { return {"提现金额", "请选择提现金额"}; }

}  // namespace

std::vector<std::vector<CashCellItem>> CashCellItem::alipayItems() {
    return {{{"支付宝帐号", "请输入您的支付宝帐号"}, {"真实姓名", "请输入您的支付宝认证真实姓名"}}, {amountItem()}};
}

std::vector<std::vector<CashCellItem>> CashCellItem::items() { return {{amountItem()}}; }

std::vector<CashTypeItem> CashTypeItem::items() {
    auto user = MUser::currentUser();
    // With no signed-in user, WeChat counts as not followed, so its entry comes out disabled.
    const bool follows = user && user->didfollowwechat();
    return {{CashTypeAlipay, "withdraw_icon_zhifubao", "支付宝", false},
            {CashTypeWechat, "withdraw02_icon_weixin", "微信", !follows}};
}

}  // namespace tvk
