#pragma once

#include <cstdint>

// Values the server carries in plain int32 fields of the income messages.

// PBApplyCashParams.cashType, PBCashRecord.cashType
enum CashType : int32_t {
    CashTypeAlipay = 1,
    CashTypeWechat = 2,
};

// PBCashRecord.status; any other value is a request not yet under review.
enum CashRecordStatus : int32_t {
    CashRecordStatusReviewing = 1,
    CashRecordStatusApproved = 2,
    CashRecordStatusRejected = 3,
};
