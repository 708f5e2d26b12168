-- Adds the year just before the earliest one, so that older books can be
-- entered, with a zero opening for every account. The user and time come
-- as columns.

CREATE VIEW year_add AS
SELECT NULL AS label, NULL AS start_date, NULL AS end_date, NULL AS user_id, NULL AS at
 WHERE 0;

-- With no years at all there is no earliest year, and nothing is added.
CREATE TRIGGER year_add_insert INSTEAD OF INSERT ON year_add
BEGIN
    SELECT RAISE(ABORT, 'the year already exists')
     WHERE EXISTS (SELECT 1 FROM financial_year WHERE label = NEW.label);
    SELECT RAISE(ABORT, 'only the year just before the earliest one can be added')
     WHERE NOT coalesce(date(NEW.end_date, '+1 day') = (SELECT min(start_date) FROM financial_year), 0);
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
END;
