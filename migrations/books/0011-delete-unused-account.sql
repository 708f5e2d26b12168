-- An account that was never used may be removed; every other account is
-- only deactivated. The same rules hold for a plain DELETE and for the view
-- account_removal, which also logs the removal and takes the account's (all
-- zero) openings with it, so that the code can be used again.

DROP TRIGGER account_no_delete;

CREATE TRIGGER account_delete_rules BEFORE DELETE ON account
BEGIN
    SELECT RAISE(ABORT, 'a system account cannot be deleted')
     WHERE OLD.code IN (505, 1999);
    SELECT RAISE(ABORT, 'an account with entries is deactivated, not deleted')
     WHERE EXISTS (SELECT 1 FROM voucher_line WHERE account_code = OLD.code);
    SELECT RAISE(ABORT, 'an account with an opening balance cannot be deleted')
     WHERE EXISTS (SELECT 1 FROM opening_balance WHERE account_code = OLD.code AND amount_paise <> 0);
END;

CREATE VIEW account_removal AS
SELECT NULL AS code
 WHERE 0;

-- The code is matched through the table, so it counts as a number however
-- it was bound.
CREATE TRIGGER account_removal_insert INSTEAD OF INSERT ON account_removal
BEGIN
    SELECT RAISE(ABORT, 'account not found')
     WHERE NOT EXISTS (SELECT 1 FROM account WHERE code = NEW.code);
    SELECT RAISE(ABORT, 'a system account cannot be deleted')
     WHERE EXISTS (SELECT 1 FROM account WHERE code = NEW.code AND code IN (505, 1999));
    SELECT RAISE(ABORT, 'an account with entries is deactivated, not deleted')
     WHERE EXISTS (SELECT 1 FROM voucher_line WHERE account_code = NEW.code);
    SELECT RAISE(ABORT, 'an account with an opening balance cannot be deleted')
     WHERE EXISTS (SELECT 1 FROM opening_balance WHERE account_code = NEW.code AND amount_paise <> 0);
    INSERT INTO audit_log (at, user_id, action, entity, entity_id, old_json, new_json)
    SELECT strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'),
           (SELECT CAST(value AS INTEGER) FROM setting WHERE key = 'session.user_id'),
           'delete', 'account', code,
           json_object('name_gu', name_gu, 'name_en', name_en,
                       'narration_gu', narration_gu, 'narration_en', narration_en,
                       'acc_group', acc_group, 'normal_side', normal_side, 'active', active),
           NULL
      FROM account
     WHERE code = NEW.code;
    DELETE FROM opening_balance WHERE account_code = NEW.code;
    DELETE FROM account WHERE code = NEW.code;
END;
