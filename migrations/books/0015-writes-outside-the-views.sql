-- Every change to a voucher, its lines, an opening, an account, a year or the
-- organisation profile is refused or leaves its audit entry, whatever
-- statement makes it. The host's rules for client statements (the
-- connection's authorizer) hold the rest: lines are written only by the
-- voucher views, a year's row changes only through year_close and
-- year_reopen, an account only by its active flag and an opening only by its
-- amount, and nothing but the upgrade runner writes the ledger.

-- The year views mark here that one of them is at work, so the year guards
-- can tell a year they add from one a plain statement adds. Only year_close
-- and year_add write it: the host refuses every other write to it.
CREATE TABLE _view_in_progress (
    name TEXT PRIMARY KEY
);

-- A year is created open and never deleted (also not by the delete half of
-- a REPLACE, as connections run with recursive_triggers on). A plain
-- statement may create only the first year, which is logged like an earlier
-- year added through year_add; later years come from year_close and year_add.
CREATE TRIGGER financial_year_insert_rules BEFORE INSERT ON financial_year
BEGIN
    SELECT RAISE(ABORT, 'a year is created open')
     WHERE NEW.status IS NOT 'open' OR NEW.closed_at IS NOT NULL OR NEW.closed_by IS NOT NULL;
    SELECT RAISE(ABORT, 'only the first year is inserted directly')
     WHERE EXISTS (SELECT 1 FROM financial_year) AND NOT EXISTS (SELECT 1 FROM _view_in_progress);
END;

CREATE TRIGGER financial_year_audit_insert AFTER INSERT ON financial_year
WHEN NOT EXISTS (SELECT 1 FROM _view_in_progress)
BEGIN
    INSERT INTO audit_log (at, user_id, action, entity, entity_id, old_json, new_json)
    VALUES (strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'),
            (SELECT CAST(value AS INTEGER) FROM setting WHERE key = 'session.user_id'),
            'create', 'financial_year', NEW.id, NULL,
            json_object('label', NEW.label, 'start', NEW.start_date, 'end', NEW.end_date));
END;

CREATE TRIGGER financial_year_no_delete BEFORE DELETE ON financial_year
BEGIN
    SELECT RAISE(ABORT, 'a financial year is never deleted');
END;

-- The year views as before, marking their work.
DROP TRIGGER year_close_insert;
DROP TRIGGER year_add_insert;

CREATE TRIGGER year_close_insert INSTEAD OF INSERT ON year_close
BEGIN
    SELECT RAISE(ABORT, 'year not found')
     WHERE NOT EXISTS (SELECT 1 FROM financial_year WHERE id = NEW.year_id);
    SELECT RAISE(ABORT, 'year is already closed')
     WHERE (SELECT status FROM financial_year WHERE id = NEW.year_id) = 'closed';
    SELECT RAISE(ABORT, 'the next year is closed')
     WHERE EXISTS (SELECT 1 FROM financial_year WHERE label = NEW.next_label AND status = 'closed');
    SELECT RAISE(ABORT, 'next year openings do not balance')
     WHERE (SELECT total(CASE a.normal_side WHEN 'DR' THEN json_extract(e.value, '$.amount')
                                            ELSE -json_extract(e.value, '$.amount') END)
              FROM json_each(NEW.openings_json) e
              JOIN account a ON a.code = json_extract(e.value, '$.code')) <> 0;
    INSERT INTO _view_in_progress (name) VALUES ('year_close');
    INSERT INTO financial_year (label, start_date, end_date)
    SELECT NEW.next_label, NEW.next_start, NEW.next_end
     WHERE NOT EXISTS (SELECT 1 FROM financial_year WHERE label = NEW.next_label);
    UPDATE opening_balance
       SET amount_paise = (SELECT json_extract(e.value, '$.amount') FROM json_each(NEW.openings_json) e
                            WHERE json_extract(e.value, '$.code') = opening_balance.account_code)
     WHERE year_id = (SELECT id FROM financial_year WHERE label = NEW.next_label)
       AND amount_paise IS NOT (SELECT json_extract(e.value, '$.amount') FROM json_each(NEW.openings_json) e
                                 WHERE json_extract(e.value, '$.code') = opening_balance.account_code)
       AND account_code IN (SELECT json_extract(value, '$.code') FROM json_each(NEW.openings_json));
    INSERT INTO opening_balance (year_id, account_code, amount_paise)
    SELECT (SELECT id FROM financial_year WHERE label = NEW.next_label),
           json_extract(e.value, '$.code'), json_extract(e.value, '$.amount')
      FROM json_each(NEW.openings_json) e
     WHERE NOT EXISTS (SELECT 1 FROM opening_balance ob
                        WHERE ob.year_id = (SELECT id FROM financial_year WHERE label = NEW.next_label)
                          AND ob.account_code = json_extract(e.value, '$.code'))
     ORDER BY e.key;
    UPDATE financial_year SET status = 'closed', closed_at = NEW.at, closed_by = NEW.user_id
     WHERE id = NEW.year_id;
    INSERT INTO audit_log (at, user_id, action, entity, entity_id, old_json, new_json)
    VALUES (NEW.at, NEW.user_id, 'close', 'financial_year', CAST(NEW.year_id AS INTEGER),
            json_object('status', 'open'),
            json_object('status', 'closed', 'next_year', NEW.next_label));
    DELETE FROM _view_in_progress WHERE name = 'year_close';
END;

CREATE TRIGGER year_add_insert INSTEAD OF INSERT ON year_add
BEGIN
    SELECT RAISE(ABORT, 'the year already exists')
     WHERE EXISTS (SELECT 1 FROM financial_year WHERE label = NEW.label);
    SELECT RAISE(ABORT, 'only the year just before the earliest one can be added')
     WHERE NOT coalesce(date(NEW.end_date, '+1 day') = (SELECT min(start_date) FROM financial_year), 0);
    INSERT INTO _view_in_progress (name) VALUES ('year_add');
    INSERT INTO financial_year (label, start_date, end_date)
    VALUES (NEW.label, NEW.start_date, NEW.end_date);
    INSERT INTO opening_balance (year_id, account_code, amount_paise)
    SELECT (SELECT id FROM financial_year WHERE label = NEW.label), code, 0
      FROM account
     ORDER BY code;
    INSERT INTO audit_log (at, user_id, action, entity, entity_id, old_json, new_json)
    VALUES (NEW.at, NEW.user_id, 'create', 'financial_year', (SELECT id FROM financial_year WHERE label = NEW.label),
            NULL,
            json_object('label', NEW.label, 'start', NEW.start_date, 'end', NEW.end_date));
    DELETE FROM _view_in_progress WHERE name = 'year_add';
END;

-- An opening goes only together with its account, in every year, closed
-- ones included: a removed account's openings were all zero and its delete
-- entry covers them. Any other delete is refused, in a closed year with that
-- year's own message.
CREATE TRIGGER opening_delete_rules BEFORE DELETE ON opening_balance
WHEN EXISTS (SELECT 1 FROM account WHERE code = OLD.account_code)
BEGIN
    SELECT RAISE(ABORT, 'year is closed')
     WHERE (SELECT status FROM financial_year WHERE id = OLD.year_id) = 'closed';
    SELECT RAISE(ABORT, 'an opening is removed only with its account');
END;

-- Removing an unused account: the same rules, one delete entry and the
-- account's openings, however the delete comes (account_removal, a plain
-- DELETE, the delete half of a REPLACE).
DROP TRIGGER account_removal_insert;
DROP TRIGGER account_delete_rules;

CREATE TRIGGER account_delete_rules BEFORE DELETE ON account
BEGIN
    SELECT RAISE(ABORT, 'a system account cannot be deleted')
     WHERE OLD.code IN (505, 1999);
    SELECT RAISE(ABORT, 'an account with entries is deactivated, not deleted')
     WHERE EXISTS (SELECT 1 FROM voucher_line WHERE account_code = OLD.code);
    SELECT RAISE(ABORT, 'an account with an opening balance cannot be deleted')
     WHERE EXISTS (SELECT 1 FROM opening_balance WHERE account_code = OLD.code AND amount_paise <> 0);
    INSERT INTO audit_log (at, user_id, action, entity, entity_id, old_json, new_json)
    VALUES (strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'),
            (SELECT CAST(value AS INTEGER) FROM setting WHERE key = 'session.user_id'),
            'delete', 'account', OLD.code,
            json_object('name_gu', OLD.name_gu, 'name_en', OLD.name_en,
                        'narration_gu', OLD.narration_gu, 'narration_en', OLD.narration_en,
                        'acc_group', OLD.acc_group, 'normal_side', OLD.normal_side, 'active', OLD.active),
            NULL);
END;

CREATE TRIGGER account_delete_openings AFTER DELETE ON account
BEGIN
    DELETE FROM opening_balance WHERE account_code = OLD.code;
END;

CREATE TRIGGER account_removal_insert INSTEAD OF INSERT ON account_removal
BEGIN
    SELECT RAISE(ABORT, 'account not found')
     WHERE NOT EXISTS (SELECT 1 FROM account WHERE code = NEW.code);
    DELETE FROM account WHERE code = NEW.code;
END;

-- The profile is changed, never deleted (nor replaced whole by REPLACE).
CREATE TRIGGER organisation_no_delete BEFORE DELETE ON organisation
BEGIN
    SELECT RAISE(ABORT, 'the organisation profile is never deleted');
END;

-- A voucher's cancellation (reason, by whom, when) changes only as the
-- voucher is cancelled or restored, which the void and restore entries log.
CREATE TRIGGER voucher_cancel_fields BEFORE UPDATE OF void_reason, voided_by, voided_at ON voucher
WHEN OLD.void IS NEW.void
 AND (OLD.void_reason IS NOT NEW.void_reason OR OLD.voided_by IS NOT NEW.voided_by
      OR OLD.voided_at IS NOT NEW.voided_at)
BEGIN
    SELECT RAISE(ABORT, 'a cancellation changes only when the voucher is cancelled or restored');
END;
