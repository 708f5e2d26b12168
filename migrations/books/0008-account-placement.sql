-- Where an account stands on the balance sheet. Existing accounts are placed
-- by their type and code: assets up to code 404 are receivables, other
-- assets fixed assets; fund 501 is a liability, other funds are funds.
-- account_entry and the account audit are re-created to carry it.

ALTER TABLE account ADD COLUMN placement TEXT
    CHECK (placement IS NULL OR placement IN ('receivable', 'fixedAsset', 'fund', 'liability'));

DROP TRIGGER account_audit_insert;
DROP TRIGGER account_audit_update;
DROP TRIGGER account_entry_insert;
DROP VIEW account_entry;

UPDATE account
   SET placement = CASE
           WHEN grp = 'asset' AND code <= 404 THEN 'receivable'
           WHEN grp = 'asset' THEN 'fixedAsset'
           WHEN grp = 'fund' AND code = 501 THEN 'liability'
           WHEN grp = 'fund' THEN 'fund'
       END;

CREATE TRIGGER account_audit_insert AFTER INSERT ON account
BEGIN
    INSERT INTO audit_log (at, user_id, action, entity, entity_id, old_json, new_json)
    VALUES (strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'),
            (SELECT CAST(value AS INTEGER) FROM setting WHERE key = 'session.user_id'),
            'create', 'account', NEW.code, NULL,
            json_object('name_gu', NEW.name_gu, 'name_en', NEW.name_en,
                        'narration_gu', NEW.narration_gu, 'narration_en', NEW.narration_en,
                        'grp', NEW.grp, 'placement', NEW.placement,
                        'normal_side', NEW.normal_side, 'active', NEW.active));
END;

CREATE TRIGGER account_audit_update AFTER UPDATE ON account
WHEN OLD.name_gu IS NOT NEW.name_gu OR OLD.name_en IS NOT NEW.name_en
  OR OLD.narration_gu IS NOT NEW.narration_gu OR OLD.narration_en IS NOT NEW.narration_en
  OR OLD.grp IS NOT NEW.grp OR OLD.placement IS NOT NEW.placement
  OR OLD.normal_side IS NOT NEW.normal_side OR OLD.active IS NOT NEW.active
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
                        'grp', OLD.grp, 'placement', OLD.placement,
                        'normal_side', OLD.normal_side, 'active', OLD.active),
            json_object('name_gu', NEW.name_gu, 'name_en', NEW.name_en,
                        'narration_gu', NEW.narration_gu, 'narration_en', NEW.narration_en,
                        'grp', NEW.grp, 'placement', NEW.placement,
                        'normal_side', NEW.normal_side, 'active', NEW.active));
END;

CREATE VIEW account_entry AS
SELECT NULL AS code, NULL AS name_gu, NULL AS name_en, NULL AS narration_gu, NULL AS narration_en,
       NULL AS grp, NULL AS placement, NULL AS normal_side, NULL AS is_new, NULL AS year_id,
       NULL AS opening_paise
 WHERE 0;

CREATE TRIGGER account_entry_insert INSTEAD OF INSERT ON account_entry
BEGIN
    SELECT RAISE(ABORT, 'account code already exists')
     WHERE NEW.is_new = 1 AND EXISTS (SELECT 1 FROM account WHERE code = NEW.code);
    SELECT RAISE(ABORT, 'account not found')
     WHERE NEW.is_new = 0 AND NOT EXISTS (SELECT 1 FROM account WHERE code = NEW.code);
    INSERT INTO account (code, name_gu, name_en, narration_gu, narration_en, grp, placement, normal_side, active)
    SELECT NEW.code, NEW.name_gu, NEW.name_en, coalesce(NEW.narration_gu, ''), coalesce(NEW.narration_en, ''),
           NEW.grp, NEW.placement, NEW.normal_side, 1
     WHERE NEW.is_new = 1;
    UPDATE account
       SET name_gu = NEW.name_gu, name_en = NEW.name_en,
           narration_gu = coalesce(NEW.narration_gu, ''), narration_en = coalesce(NEW.narration_en, ''),
           grp = NEW.grp, placement = NEW.placement, normal_side = NEW.normal_side
     WHERE NEW.is_new = 0 AND code = NEW.code;
    UPDATE opening_balance SET amount_paise = NEW.opening_paise
     WHERE NEW.year_id IS NOT NULL AND year_id = NEW.year_id AND account_code = NEW.code
       AND amount_paise IS NOT NEW.opening_paise;
    INSERT INTO opening_balance (year_id, account_code, amount_paise)
    SELECT NEW.year_id, NEW.code, NEW.opening_paise
     WHERE NEW.year_id IS NOT NULL
       AND NOT EXISTS (SELECT 1 FROM opening_balance WHERE year_id = NEW.year_id AND account_code = NEW.code);
END;
