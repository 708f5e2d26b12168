-- Closing a year writes the next year's openings and locks the year;
-- reopening unlocks the latest closed year again. Each is one statement
-- through its view, audited with the user and time given as columns.

-- openings_json: one {"code", "amount"} per account, in normal-side paise.
-- The next year is created when no year has next_label; its openings are
-- written only where they differ, and openings of codes not given are kept.
CREATE VIEW year_close AS
SELECT NULL AS year_id, NULL AS next_label, NULL AS next_start, NULL AS next_end,
       NULL AS openings_json, NULL AS user_id, NULL AS at
 WHERE 0;

-- Years are reopened from the latest closed one backwards.
CREATE VIEW year_reopen AS
SELECT NULL AS year_id, NULL AS reason, NULL AS user_id, NULL AS at
 WHERE 0;

-- The year id arrives as a real number when bound from the client; the audit
-- keeps it as an integer so that entries read 7, not 7.0.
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
END;

CREATE TRIGGER year_reopen_insert INSTEAD OF INSERT ON year_reopen
BEGIN
    SELECT RAISE(ABORT, 'year is not closed')
     WHERE NOT EXISTS (SELECT 1 FROM financial_year WHERE id = NEW.year_id AND status = 'closed');
    SELECT RAISE(ABORT, 'a later year is closed')
     WHERE EXISTS (SELECT 1 FROM financial_year
                    WHERE status = 'closed'
                      AND start_date > (SELECT start_date FROM financial_year WHERE id = NEW.year_id));
    SELECT RAISE(ABORT, 'a reason is required')
     WHERE coalesce(trim(NEW.reason, ' ' || char(9, 10, 11, 12, 13)), '') = '';
    UPDATE financial_year SET status = 'open', closed_at = NULL, closed_by = NULL
     WHERE id = NEW.year_id;
    INSERT INTO audit_log (at, user_id, action, entity, entity_id, old_json, new_json)
    VALUES (NEW.at, NEW.user_id, 'reopen', 'financial_year', CAST(NEW.year_id AS INTEGER),
            json_object('status', 'closed'),
            json_object('status', 'open', 'reason', trim(NEW.reason, ' ' || char(9, 10, 11, 12, 13))));
END;
