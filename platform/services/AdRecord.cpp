/*
 * Hands out the one shared record, created on first use.
 */
#include "platform/services/AdRecord.h"

AdRecord& AdRecord::instance() {
    static AdRecord record;
    return record;
}
