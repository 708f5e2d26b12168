-- Users and their PINs now live in the system file. The books keep a copy of
-- each user's name, login, role and flags so that every voucher, closing and
-- audit entry still names its user; the PIN hash of a copy is "!", which
-- never verifies. The user audit and the last-admin rule belong to the
-- system file from now on.

DROP TRIGGER user_audit_insert;
DROP TRIGGER user_audit_update;
DROP TRIGGER user_last_admin;

-- One row per user of the system file. A login still held here by another
-- id (as after restoring an old backup) is set aside as login#id first.
CREATE VIEW user_mirror AS
SELECT NULL AS id, NULL AS name, NULL AS login, NULL AS role, NULL AS active, NULL AS lang
 WHERE 0;

CREATE TRIGGER user_mirror_insert INSTEAD OF INSERT ON user_mirror
BEGIN
    UPDATE user SET login = login || '#' || id
     WHERE login = NEW.login AND id IS NOT NEW.id;
    UPDATE user
       SET name = NEW.name, login = NEW.login, role = NEW.role, active = NEW.active, lang = NEW.lang
     WHERE id = NEW.id
       AND (name IS NOT NEW.name OR login IS NOT NEW.login OR role IS NOT NEW.role
            OR active IS NOT NEW.active OR lang IS NOT NEW.lang);
    INSERT INTO user (id, name, login, role, pin_hash, active, must_change_pin, lang, created_at)
    SELECT NEW.id, NEW.name, NEW.login, NEW.role, '!', NEW.active, 0, NEW.lang,
           strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime')
     WHERE NOT EXISTS (SELECT 1 FROM user WHERE id = NEW.id);
END;

-- Clears every PIN hash and the recovery code left in the books, so that an
-- older backup restored later never lets them work again. A file that is
-- already clear writes nothing.
CREATE VIEW user_pins_clear AS
SELECT NULL AS at
 WHERE 0;

CREATE TRIGGER user_pins_clear_insert INSTEAD OF INSERT ON user_pins_clear
WHEN EXISTS (SELECT 1 FROM user WHERE pin_hash IS NOT '!')
BEGIN
    INSERT INTO audit_log (at, user_id, action, entity, entity_id, old_json, new_json)
    VALUES (NEW.at, NULL, 'split', 'database', NULL, NULL,
            json_object('pins_cleared', (SELECT count(*) FROM user WHERE pin_hash IS NOT '!')));
    UPDATE user SET pin_hash = '!', must_change_pin = 0
     WHERE pin_hash IS NOT '!';
    DELETE FROM setting WHERE key = 'recovery.hash';
END;
