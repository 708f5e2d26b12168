-- The fourteen account groups. acc_group is what the program reads; grp and
-- placement stay as legacy columns, kept in step by account_entry from the
-- group. Existing accounts get the group of their old type (every old type
-- lands on a group of the same normal side, so no balance changes), and
-- each gets one regroup entry in the audit log.

ALTER TABLE account ADD COLUMN acc_group TEXT
    CHECK (acc_group IS NULL OR acc_group IN ('income', 'expense', 'capital', 'funds', 'loans', 'creditors', 'depositsReceived', 'fixedAssets', 'investments', 'depositsPaid', 'debtors', 'bank', 'cash', 'liquid'));

DROP TRIGGER account_audit_insert;
DROP TRIGGER account_audit_update;
DROP TRIGGER account_entry_insert;
DROP VIEW account_entry;

-- A placement left empty (an account added after the placement was
-- introduced without one) falls back to the code rule that filled it.
UPDATE account
   SET acc_group = CASE
           WHEN grp = 'income' THEN 'income'
           WHEN grp = 'expense' THEN 'expense'
           WHEN grp = 'cash' THEN 'cash'
           WHEN grp = 'bank' AND (instr(upper(name_en), 'FD') > 0 OR instr(upper(name_en), 'FIXED DEPOSIT') > 0
                                  OR instr(name_gu, 'ફિક્સ') > 0 OR instr(name_gu, 'એફડી') > 0)
                THEN 'investments'
           WHEN grp = 'bank' THEN 'bank'
           WHEN grp = 'asset'
                AND coalesce(placement, CASE WHEN code <= 404 THEN 'receivable' ELSE 'fixedAsset' END) = 'receivable'
                THEN 'depositsPaid'
           WHEN grp = 'asset' THEN 'fixedAssets'
           WHEN grp = 'fund' AND code = 505 THEN 'capital'
           WHEN grp = 'fund'
                AND coalesce(placement, CASE WHEN code = 501 THEN 'liability' ELSE 'fund' END) = 'liability'
                THEN 'loans'
           WHEN grp = 'fund' THEN 'funds'
           WHEN grp = 'tenant' THEN 'loans'
       END;

CREATE TRIGGER account_audit_insert AFTER INSERT ON account
BEGIN
    INSERT INTO audit_log (at, user_id, action, entity, entity_id, old_json, new_json)
    VALUES (strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'),
            (SELECT CAST(value AS INTEGER) FROM setting WHERE key = 'session.user_id'),
            'create', 'account', NEW.code, NULL,
            json_object('name_gu', NEW.name_gu, 'name_en', NEW.name_en,
                        'narration_gu', NEW.narration_gu, 'narration_en', NEW.narration_en,
                        'acc_group', NEW.acc_group, 'normal_side', NEW.normal_side, 'active', NEW.active));
END;

CREATE TRIGGER account_audit_update AFTER UPDATE ON account
WHEN OLD.name_gu IS NOT NEW.name_gu OR OLD.name_en IS NOT NEW.name_en
  OR OLD.narration_gu IS NOT NEW.narration_gu OR OLD.narration_en IS NOT NEW.narration_en
  OR OLD.acc_group IS NOT NEW.acc_group OR OLD.normal_side IS NOT NEW.normal_side
  OR OLD.active IS NOT NEW.active
BEGIN
    INSERT INTO audit_log (at, user_id, action, entity, entity_id, old_json, new_json)
    VALUES (strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'),
            (SELECT CAST(value AS INTEGER) FROM setting WHERE key = 'session.user_id'),
            CASE WHEN OLD.active IS NOT NEW.active
                 THEN CASE WHEN NEW.active = 1 THEN 'activate' ELSE 'deactivate' END
                 ELSE 'update' END,
            'account', NEW.code,
            json_object('name_gu', OLD.name_gu, 'name_en', OLD.name_en,
                        'narration_gu', OLD.narration_gu, 'narration_en', OLD.narration_en,
                        'acc_group', OLD.acc_group, 'normal_side', OLD.normal_side, 'active', OLD.active),
            json_object('name_gu', NEW.name_gu, 'name_en', NEW.name_en,
                        'narration_gu', NEW.narration_gu, 'narration_en', NEW.narration_en,
                        'acc_group', NEW.acc_group, 'normal_side', NEW.normal_side, 'active', NEW.active));
END;

-- grp and placement follow from the group by a fixed mapping.
CREATE VIEW account_entry AS
SELECT NULL AS code, NULL AS name_gu, NULL AS name_en, NULL AS narration_gu, NULL AS narration_en,
       NULL AS acc_group, NULL AS normal_side, NULL AS is_new, NULL AS year_id, NULL AS opening_paise
 WHERE 0;

CREATE TRIGGER account_entry_insert INSTEAD OF INSERT ON account_entry
BEGIN
    SELECT RAISE(ABORT, 'account code already exists')
     WHERE NEW.is_new = 1 AND EXISTS (SELECT 1 FROM account WHERE code = NEW.code);
    SELECT RAISE(ABORT, 'account not found')
     WHERE NEW.is_new = 0 AND NOT EXISTS (SELECT 1 FROM account WHERE code = NEW.code);
    SELECT RAISE(ABORT, 'account group missing')
     WHERE NEW.acc_group IS NULL;
    INSERT INTO account (code, name_gu, name_en, narration_gu, narration_en, grp, placement, normal_side, active,
                         acc_group)
    SELECT NEW.code, NEW.name_gu, NEW.name_en, coalesce(NEW.narration_gu, ''), coalesce(NEW.narration_en, ''),
           CASE NEW.acc_group
               WHEN 'income' THEN 'income' WHEN 'expense' THEN 'expense'
               WHEN 'capital' THEN 'fund' WHEN 'funds' THEN 'fund' WHEN 'loans' THEN 'fund'
               WHEN 'creditors' THEN 'fund' WHEN 'depositsReceived' THEN 'fund'
               WHEN 'fixedAssets' THEN 'asset' WHEN 'investments' THEN 'bank' WHEN 'depositsPaid' THEN 'asset'
               WHEN 'debtors' THEN 'asset' WHEN 'bank' THEN 'bank' WHEN 'cash' THEN 'cash'
               WHEN 'liquid' THEN 'asset' END,
           CASE NEW.acc_group
               WHEN 'capital' THEN 'fund' WHEN 'funds' THEN 'fund' WHEN 'loans' THEN 'liability'
               WHEN 'creditors' THEN 'liability' WHEN 'depositsReceived' THEN 'liability'
               WHEN 'fixedAssets' THEN 'fixedAsset' WHEN 'depositsPaid' THEN 'receivable'
               WHEN 'debtors' THEN 'receivable' WHEN 'liquid' THEN 'receivable' END,
           NEW.normal_side, 1, NEW.acc_group
     WHERE NEW.is_new = 1;
    UPDATE account
       SET name_gu = NEW.name_gu, name_en = NEW.name_en,
           narration_gu = coalesce(NEW.narration_gu, ''), narration_en = coalesce(NEW.narration_en, ''),
           acc_group = NEW.acc_group,
           grp = CASE NEW.acc_group
               WHEN 'income' THEN 'income' WHEN 'expense' THEN 'expense'
               WHEN 'capital' THEN 'fund' WHEN 'funds' THEN 'fund' WHEN 'loans' THEN 'fund'
               WHEN 'creditors' THEN 'fund' WHEN 'depositsReceived' THEN 'fund'
               WHEN 'fixedAssets' THEN 'asset' WHEN 'investments' THEN 'bank' WHEN 'depositsPaid' THEN 'asset'
               WHEN 'debtors' THEN 'asset' WHEN 'bank' THEN 'bank' WHEN 'cash' THEN 'cash'
               WHEN 'liquid' THEN 'asset' END,
           placement = CASE NEW.acc_group
               WHEN 'capital' THEN 'fund' WHEN 'funds' THEN 'fund' WHEN 'loans' THEN 'liability'
               WHEN 'creditors' THEN 'liability' WHEN 'depositsReceived' THEN 'liability'
               WHEN 'fixedAssets' THEN 'fixedAsset' WHEN 'depositsPaid' THEN 'receivable'
               WHEN 'debtors' THEN 'receivable' WHEN 'liquid' THEN 'receivable' END,
           normal_side = NEW.normal_side
     WHERE NEW.is_new = 0 AND code = NEW.code;
    UPDATE opening_balance SET amount_paise = NEW.opening_paise
     WHERE NEW.year_id IS NOT NULL AND year_id = NEW.year_id AND account_code = NEW.code
       AND amount_paise IS NOT NEW.opening_paise;
    INSERT INTO opening_balance (year_id, account_code, amount_paise)
    SELECT NEW.year_id, NEW.code, NEW.opening_paise
     WHERE NEW.year_id IS NOT NULL
       AND NOT EXISTS (SELECT 1 FROM opening_balance WHERE year_id = NEW.year_id AND account_code = NEW.code);
END;

INSERT INTO audit_log (at, user_id, action, entity, entity_id, old_json, new_json)
SELECT strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'), NULL, 'regroup', 'account', code,
       json_object('grp', grp, 'placement', placement),
       json_object('acc_group', acc_group)
  FROM account
 ORDER BY code;
