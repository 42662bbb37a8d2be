#include "features/categories/service/category_service.h"

#include "core/http/service_answers.h"
#include "core/logging/logger.h"
#include "core/utils/app_exception.h"

namespace {

void logTransport(const QString& what, const ApiError& e)
{
    service_answers::logTransport(QStringLiteral("CategoryService"), what, e);
}

} // namespace

using namespace service_answers;

QCoro::Task<QList<Category>> CategoryService::listTaxonomies(QString categoryType)
{
    try {
        logger().info(QStringLiteral("[CategoryService] Fetching taxonomies (type: %1)...").arg(categoryType));
        const ApiQuery query{{QStringLiteral("type"), categoryType}};
        const ApiResponse r = co_await dio().get(QStringLiteral("/categories"), query);
        logger().info(QStringLiteral("[CategoryService] List Taxonomies Response Status: %1").arg(r.statusCode));
        if (r.statusCode != 200 || !r.data.isObject() || !r.data.toObject().value(QStringLiteral("data")).isArray()) {
            logger().error(QStringLiteral("[CategoryService] Error: Invalid list response format or status code. "
                                          "Status: %1, Data: %2")
                               .arg(r.statusCode)
                               .arg(bodyText(r)));
            throw ApiError::badResponse(r, QStringLiteral("Invalid category list response format or error status."));
        }
        QList<Category> categories;
        try {
            categories = dataList<Category>(r);
        } catch (const std::exception& e) {
            logger().error(QStringLiteral("[CategoryService] Error parsing category data: ") + errorText(e)
                           + QStringLiteral("\n") + stackTraceOf(e));
            throw AppException(QStringLiteral("Failed to parse category data from API response."));
        }
        logger().info(QStringLiteral("[CategoryService] Successfully parsed %1 top-level categories.").arg(categories.size()));
        co_return categories;
    } catch (const ApiError& e) {
        logTransport(QStringLiteral("List Taxonomies"), e);
        throw AppException(parseDioError(e, QStringLiteral("Failed to load categories")));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[CategoryService] List Taxonomies Error General: ") + errorText(e)
                       + QStringLiteral("\n") + stackTraceOf(e));
        if (isDataError(e)) {
            logger().error(QStringLiteral("Error processing/parsing category list data: ") + errorText(e));
            throw AppException(QStringLiteral("Error processing category list data from server."));
        }
        throw AppException(QStringLiteral("An unexpected error occurred fetching categories: ") + errorText(e));
    }
}

QCoro::Task<Category> CategoryService::createTaxonomy(QJsonObject data)
{
    try {
        logger().info(QStringLiteral("[CategoryService] Creating new category with data: ")
                      + compactJson(data));
        const ApiResponse r = co_await dio().post(QStringLiteral("/categories"), ApiBody::json(data));
        logger().info(QStringLiteral("[CategoryService] Create Category Response Status: %1").arg(r.statusCode));
        if ((r.statusCode != 200 && r.statusCode != 201) || !wellFormedObject(r)) {
            logger().error(QStringLiteral("[CategoryService] Error creating category: Invalid response format or status "
                                          "code. Status: %1, Data: %2")
                               .arg(r.statusCode)
                               .arg(bodyText(r)));
            throw ApiError::badResponse(r, QStringLiteral("Invalid create category response format or error status."));
        }
        const Category created =
            dataRecordOr<Category>(r, QStringLiteral("[CategoryService] Error parsing created category data: "),
                                  QStringLiteral("Failed to parse created category data from API response."));
        logger().info(QStringLiteral("[CategoryService] Successfully created category ID: %1.").arg(created.id));
        co_return created;
    } catch (const ApiError& e) {
        logTransport(QStringLiteral("Create Category"), e);
        throw AppException(parseDioError(e, QStringLiteral("Failed to create category")));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[CategoryService] Create Category Error General: ") + errorText(e)
                       + QStringLiteral("\n") + stackTraceOf(e));
        if (isDataError(e)) {
            logger().error(QStringLiteral("Error processing/parsing created category data: ") + errorText(e));
            throw AppException(QStringLiteral("Error processing created category data received from server."));
        }
        throw AppException(QStringLiteral("An unexpected error occurred creating the category: ") + errorText(e));
    }
}

QCoro::Task<Category> CategoryService::updateTaxonomy(qint64 id, QJsonObject data)
{
    try {
        logger().info(QStringLiteral("[CategoryService] Updating category ID %1 with data: ").arg(id)
                      + compactJson(data));
        const ApiResponse r = co_await dio().put(QStringLiteral("/categories/%1").arg(id), ApiBody::json(data));
        logger().info(QStringLiteral("[CategoryService] Update Category Response Status: %1").arg(r.statusCode));
        if (r.statusCode != 200 || !wellFormedObject(r)) {
            logger().error(QStringLiteral("[CategoryService] Error updating category ID %1: Invalid response format or "
                                          "status code. Status: %2, Data: %3")
                               .arg(id)
                               .arg(r.statusCode)
                               .arg(bodyText(r)));
            throw ApiError::badResponse(r, QStringLiteral("Invalid update category response format or error status."));
        }
        const Category updated =
            dataRecordOr<Category>(r, QStringLiteral("[CategoryService] Error parsing updated category data: "),
                                  QStringLiteral("Failed to parse updated category data from API response."));
        logger().info(QStringLiteral("[CategoryService] Successfully updated category ID: %1.").arg(id));
        co_return updated;
    } catch (const ApiError& e) {
        logTransport(QStringLiteral("Update Category"), e);
        if (e.statusCode() == 404)
            throw NotFoundException(QStringLiteral("Category with ID %1 not found for update.").arg(id));
        throw AppException(parseDioError(e, QStringLiteral("Failed to update category")));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[CategoryService] Update Category Error General: ") + errorText(e)
                       + QStringLiteral("\n") + stackTraceOf(e));
        if (isDataError(e)) {
            logger().error(QStringLiteral("Error processing/parsing updated category data: ") + errorText(e));
            throw AppException(QStringLiteral("Error processing updated category data received from server."));
        }
        throw AppException(QStringLiteral("An unexpected error occurred updating the category: ") + errorText(e));
    }
}

QCoro::Task<void> CategoryService::deleteTaxonomy(qint64 id)
{
    try {
        logger().info(QStringLiteral("[CategoryService] Deleting category ID: %1").arg(id));
        const ApiResponse r = co_await dio().del(QStringLiteral("/categories/%1").arg(id));
        logger().info(QStringLiteral("[CategoryService] Delete Category Response Status: %1").arg(r.statusCode));
        if (r.statusCode != 200 && r.statusCode != 204) {
            logger().error(QStringLiteral("[CategoryService] Error deleting category ID %1: Unexpected status code. "
                                          "Status: %2, Data: %3")
                               .arg(id)
                               .arg(r.statusCode)
                               .arg(bodyText(r)));
            throw ApiError::badResponse(r, QStringLiteral("Unexpected status code during category deletion."));
        }
        logger().info(QStringLiteral("[CategoryService] Successfully deleted category ID: %1.").arg(id));
    } catch (const ApiError& e) {
        logTransport(QStringLiteral("Delete Category"), e);
        if (e.statusCode() == 404)
            throw NotFoundException(QStringLiteral("Category with ID %1 not found for deletion.").arg(id));
        if (e.statusCode() == 409)
            throw AppException(
                answerMessage(e).value_or(QStringLiteral("Category cannot be deleted, it might have children or be in use.")));
        throw AppException(parseDioError(e, QStringLiteral("Failed to delete category")));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[CategoryService] Delete Category Error General: ") + errorText(e)
                       + QStringLiteral("\n") + stackTraceOf(e));
        throw AppException(QStringLiteral("An unexpected error occurred deleting the category: ") + errorText(e));
    }
}
