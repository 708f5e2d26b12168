-- A cancelled voucher can be restored. The restore is audited with the
-- reason and time the voucher had been cancelled with.

DROP TRIGGER voucher_no_unvoid;

CREATE TRIGGER voucher_restore_audit AFTER UPDATE OF void ON voucher
WHEN OLD.void = 1 AND NEW.void = 0
BEGIN
    INSERT INTO audit_log (at, user_id, action, entity, entity_id, old_json, new_json)
    VALUES (strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'),
            (SELECT CAST(value AS INTEGER) FROM setting WHERE key = 'session.user_id'),
            'restore', 'voucher', NEW.id,
            json_object('voucher_no', OLD.voucher_no, 'void', 1, 'void_reason', OLD.void_reason,
                        'voided_at', OLD.voided_at),
            json_object('voucher_no', NEW.voucher_no, 'void', 0));
END;
