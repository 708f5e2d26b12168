-- Cancelling a voucher (void) is audited; a cancelled voucher stays
-- cancelled. An existing two-line voucher is edited in one statement through
-- voucher_change, which logs the voucher as it was and as it becomes.

CREATE TRIGGER voucher_void_audit AFTER UPDATE OF void ON voucher
WHEN OLD.void = 0 AND NEW.void = 1
BEGIN
    INSERT INTO audit_log (at, user_id, action, entity, entity_id, old_json, new_json)
    VALUES (strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'),
            (SELECT CAST(value AS INTEGER) FROM setting WHERE key = 'session.user_id'),
            'void', 'voucher', NEW.id,
            json_object('voucher_no', OLD.voucher_no, 'void', 0),
            json_object('voucher_no', NEW.voucher_no, 'void', 1, 'void_reason', NEW.void_reason));
END;

CREATE TRIGGER voucher_no_unvoid BEFORE UPDATE OF void ON voucher
WHEN OLD.void = 1 AND NEW.void = 0
BEGIN
    SELECT RAISE(ABORT, 'a voided voucher cannot be restored');
END;

-- The voucher's number and year never change here. lines_json holds the two
-- new lines, debit line first; the stored line with the lower id takes
-- element 0.
CREATE VIEW voucher_change AS
SELECT NULL AS id, NULL AS date, NULL AS type, NULL AS mode, NULL AS narration, NULL AS lines_json
 WHERE 0;

CREATE TRIGGER voucher_change_insert INSTEAD OF INSERT ON voucher_change
BEGIN
    SELECT RAISE(ABORT, 'voucher not found')
     WHERE NOT EXISTS (SELECT 1 FROM voucher WHERE id = NEW.id);
    SELECT RAISE(ABORT, 'a voided voucher cannot be edited')
     WHERE (SELECT void FROM voucher WHERE id = NEW.id) = 1;
    SELECT RAISE(ABORT, 'voucher lines do not balance')
     WHERE (SELECT total(json_extract(value, '$.debit')) - total(json_extract(value, '$.credit'))
              FROM json_each(NEW.lines_json)) <> 0;
    SELECT RAISE(ABORT, 'a voucher keeps its two lines')
     WHERE coalesce(json_array_length(NEW.lines_json), 0) <> 2
        OR (SELECT count(*) FROM voucher_line WHERE voucher_id = NEW.id) <> 2;
    INSERT INTO audit_log (at, user_id, action, entity, entity_id, old_json, new_json)
    SELECT strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'),
           (SELECT CAST(value AS INTEGER) FROM setting WHERE key = 'session.user_id'),
           'update', 'voucher', v.id,
           json_object('voucher_no', v.voucher_no, 'date', v.date, 'type', v.type, 'mode', v.mode,
                       'narration', v.narration,
                       'lines', (SELECT json_group_array(json_object('account', l.account_code,
                                                                     'debit', l.debit_paise,
                                                                     'credit', l.credit_paise) ORDER BY l.id)
                                   FROM voucher_line l WHERE l.voucher_id = v.id)),
           json_object('voucher_no', v.voucher_no, 'date', NEW.date, 'type', NEW.type, 'mode', NEW.mode,
                       'narration', coalesce(NEW.narration, ''), 'lines', json(NEW.lines_json))
      FROM voucher v
     WHERE v.id = NEW.id;
    UPDATE voucher SET date = NEW.date, type = NEW.type, mode = NEW.mode, narration = coalesce(NEW.narration, '')
     WHERE id = NEW.id;
    UPDATE voucher_line
       SET account_code = json_extract(NEW.lines_json, '$[0].account'),
           debit_paise = json_extract(NEW.lines_json, '$[0].debit'),
           credit_paise = json_extract(NEW.lines_json, '$[0].credit')
     WHERE id = (SELECT min(id) FROM voucher_line WHERE voucher_id = NEW.id);
    UPDATE voucher_line
       SET account_code = json_extract(NEW.lines_json, '$[1].account'),
           debit_paise = json_extract(NEW.lines_json, '$[1].debit'),
           credit_paise = json_extract(NEW.lines_json, '$[1].credit')
     WHERE id = (SELECT max(id) FROM voucher_line WHERE voucher_id = NEW.id);
END;
