-- A new user arrives whole: one INSERT into new_user makes the user and an
-- active access row for every organisation chosen, or writes nothing. A user
-- made without access would be given the first organisation at the next
-- start-up, which nobody chose.
--
-- access_json is an array of {"organisation": organisation_file id,
-- "role": the role there}, at least one, each organisation listed, not
-- archived and named once. The acting user is the setting session.user_id,
-- as for every change; the user and access triggers log create and grant.

CREATE VIEW new_user AS
SELECT NULL AS name, NULL AS login, NULL AS role, NULL AS pin_hash, NULL AS lang, NULL AS created_at,
       NULL AS access_json
WHERE 0;

CREATE TRIGGER new_user_insert INSTEAD OF INSERT ON new_user
BEGIN
    SELECT RAISE(ABORT, 'a new user needs access to at least one organisation')
    WHERE CASE
        WHEN json_valid(NEW.access_json) IS NOT 1 THEN 1
        WHEN json_type(NEW.access_json) <> 'array' THEN 1
        ELSE json_array_length(NEW.access_json) = 0
    END;
    SELECT RAISE(ABORT, 'access is given only in listed organisations')
    WHERE EXISTS (
        SELECT 1 FROM json_each(NEW.access_json) a
        WHERE NOT EXISTS (
            SELECT 1 FROM organisation_file o
            WHERE o.id = json_extract(a.value, '$.organisation') AND o.archived = 0));
    SELECT RAISE(ABORT, 'an organisation is named twice')
    WHERE (SELECT count(DISTINCT json_extract(value, '$.organisation')) FROM json_each(NEW.access_json))
        <> json_array_length(NEW.access_json);

    INSERT INTO user (name, login, role, pin_hash, lang, created_at)
    VALUES (NEW.name, NEW.login, NEW.role, NEW.pin_hash, NEW.lang, NEW.created_at);

    INSERT INTO user_access (user_id, organisation_file_id, role, active)
    SELECT (SELECT id FROM user WHERE login = NEW.login), json_extract(value, '$.organisation'),
           json_extract(value, '$.role'), 1
    FROM json_each(NEW.access_json)
    ORDER BY key;
END;
