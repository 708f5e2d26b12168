-- Accounts and openings are audited by triggers; an account is saved with
-- its opening for one year in a single statement through account_entry.
-- The acting user is the books' setting session.user_id.

CREATE TRIGGER account_code_fixed BEFORE UPDATE OF code ON account
WHEN NEW.code IS NOT OLD.code
BEGIN
    SELECT RAISE(ABORT, 'an account code cannot be changed');
END;

CREATE TRIGGER opening_closed_year_insert BEFORE INSERT ON opening_balance
WHEN (SELECT status FROM financial_year WHERE id = NEW.year_id) = 'closed'
BEGIN
    SELECT RAISE(ABORT, 'year is closed');
END;

CREATE TRIGGER account_audit_insert AFTER INSERT ON account
BEGIN
    INSERT INTO audit_log (at, user_id, action, entity, entity_id, old_json, new_json)
    VALUES (strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'),
            (SELECT CAST(value AS INTEGER) FROM setting WHERE key = 'session.user_id'),
            'create', 'account', NEW.code, NULL,
            json_object('name_gu', NEW.name_gu, 'name_en', NEW.name_en,
                        'narration_gu', NEW.narration_gu, 'narration_en', NEW.narration_en,
                        'grp', NEW.grp, 'normal_side', NEW.normal_side, 'active', NEW.active));
END;

CREATE TRIGGER account_audit_update AFTER UPDATE ON account
WHEN OLD.name_gu IS NOT NEW.name_gu OR OLD.name_en IS NOT NEW.name_en
  OR OLD.narration_gu IS NOT NEW.narration_gu OR OLD.narration_en IS NOT NEW.narration_en
  OR OLD.grp IS NOT NEW.grp OR OLD.normal_side IS NOT NEW.normal_side OR OLD.active IS NOT NEW.active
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
                        'grp', OLD.grp, 'normal_side', OLD.normal_side, 'active', OLD.active),
            json_object('name_gu', NEW.name_gu, 'name_en', NEW.name_en,
                        'narration_gu', NEW.narration_gu, 'narration_en', NEW.narration_en,
                        'grp', NEW.grp, 'normal_side', NEW.normal_side, 'active', NEW.active));
END;

CREATE TRIGGER opening_audit_insert AFTER INSERT ON opening_balance
BEGIN
    INSERT INTO audit_log (at, user_id, action, entity, entity_id, old_json, new_json)
    VALUES (strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'),
            (SELECT CAST(value AS INTEGER) FROM setting WHERE key = 'session.user_id'),
            'create', 'opening_balance', NEW.year_id || ':' || NEW.account_code, NULL,
            json_object('amount_paise', NEW.amount_paise));
END;

CREATE TRIGGER opening_audit_update AFTER UPDATE ON opening_balance
WHEN OLD.amount_paise IS NOT NEW.amount_paise
BEGIN
    INSERT INTO audit_log (at, user_id, action, entity, entity_id, old_json, new_json)
    VALUES (strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'),
            (SELECT CAST(value AS INTEGER) FROM setting WHERE key = 'session.user_id'),
            'update', 'opening_balance', NEW.year_id || ':' || NEW.account_code,
            json_object('amount_paise', OLD.amount_paise),
            json_object('amount_paise', NEW.amount_paise));
END;

-- is_new 1 creates the account (active), 0 updates an existing one; the
-- active flag is never changed here. With year_id set, that year's opening
-- is written too, and only when it differs.
CREATE VIEW account_entry AS
SELECT NULL AS code, NULL AS name_gu, NULL AS name_en, NULL AS narration_gu, NULL AS narration_en,
       NULL AS grp, NULL AS normal_side, NULL AS is_new, NULL AS year_id, NULL AS opening_paise
 WHERE 0;

CREATE TRIGGER account_entry_insert INSTEAD OF INSERT ON account_entry
BEGIN
    SELECT RAISE(ABORT, 'account code already exists')
     WHERE NEW.is_new = 1 AND EXISTS (SELECT 1 FROM account WHERE code = NEW.code);
    SELECT RAISE(ABORT, 'account not found')
     WHERE NEW.is_new = 0 AND NOT EXISTS (SELECT 1 FROM account WHERE code = NEW.code);
    INSERT INTO account (code, name_gu, name_en, narration_gu, narration_en, grp, normal_side, active)
    SELECT NEW.code, NEW.name_gu, NEW.name_en, coalesce(NEW.narration_gu, ''), coalesce(NEW.narration_en, ''),
           NEW.grp, NEW.normal_side, 1
     WHERE NEW.is_new = 1;
    UPDATE account
       SET name_gu = NEW.name_gu, name_en = NEW.name_en,
           narration_gu = coalesce(NEW.narration_gu, ''), narration_en = coalesce(NEW.narration_en, ''),
           grp = NEW.grp, normal_side = NEW.normal_side
     WHERE NEW.is_new = 0 AND code = NEW.code;
    UPDATE opening_balance SET amount_paise = NEW.opening_paise
     WHERE NEW.year_id IS NOT NULL AND year_id = NEW.year_id AND account_code = NEW.code
       AND amount_paise IS NOT NEW.opening_paise;
    INSERT INTO opening_balance (year_id, account_code, amount_paise)
    SELECT NEW.year_id, NEW.code, NEW.opening_paise
     WHERE NEW.year_id IS NOT NULL
       AND NOT EXISTS (SELECT 1 FROM opening_balance WHERE year_id = NEW.year_id AND account_code = NEW.code);
END;
