-- The access logs are read a page at a time, newest first by time and then
-- id, over every entry or over one kind of entity, of everyone or of one
-- user, with the number of entries that pass the filter. The indexes let
-- each page start where it is needed instead of reading the log from its
-- start. The counts come from audit_log_day: how many entries each day holds
-- of each entity, action and user (0 for none), kept by the log's own insert
-- trigger; a count then sums a few rows a day instead of reading every
-- entry. The program's write rules let only that trigger write the counts,
-- and none is ever deleted.

CREATE INDEX audit_log_at ON audit_log (at, id);

CREATE INDEX audit_log_entity_at ON audit_log (entity, at, id);

CREATE INDEX audit_log_user_at ON audit_log (user_id, at, id);

CREATE INDEX audit_log_user_entity_at ON audit_log (user_id, entity, at, id);

CREATE TABLE audit_log_day (
    entity TEXT NOT NULL,
    day TEXT NOT NULL,
    action TEXT NOT NULL,
    user_id INTEGER NOT NULL,
    n INTEGER NOT NULL CHECK (n > 0),
    PRIMARY KEY (entity, day, action, user_id)
) WITHOUT ROWID;

INSERT INTO audit_log_day (entity, day, action, user_id, n)
SELECT entity, substr(at, 1, 10), action, coalesce(user_id, 0), count(*)
  FROM audit_log
 GROUP BY entity, substr(at, 1, 10), action, coalesce(user_id, 0);

CREATE TRIGGER audit_log_day_count AFTER INSERT ON audit_log
BEGIN
    INSERT INTO audit_log_day (entity, day, action, user_id, n)
    VALUES (NEW.entity, substr(NEW.at, 1, 10), NEW.action, coalesce(NEW.user_id, 0), 1)
    ON CONFLICT (entity, day, action, user_id) DO UPDATE SET n = n + 1;
END;

CREATE TRIGGER audit_log_day_no_delete BEFORE DELETE ON audit_log_day
BEGIN
    SELECT RAISE(ABORT, 'the audit log is append-only');
END;
